"""calvoro-plot: plots of the properties over temperature, to PNG, SVG or PDF."""

from __future__ import annotations

import argparse
import decimal
import os
import sys
import tempfile

from . import _core, _plotting

PROGRAM = "calvoro-plot"
MAX_POINTS = 1_000_000
FORMATS = {".png": "png", ".svg": "svg", ".pdf": "pdf"}

DESCRIPTION = """\
Plots properties of fluids against temperature, one line per fluid and one panel per
property, exactly the numbers of the Calvoro window, to a PNG, SVG or PDF file."""

EPILOG = f"""\
Fluids (short name or the window's own text, in any letter case; several separated by
commas, or all):
  air, water, co2, argon, helium, nitrogen, glycol, glycol50, glycol30

Properties (several separated by commas): {", ".join(
    f"{row[0]} ({row[2]}, {row[1]})" for row in _core.panel())}.

Without --from and --to each fluid is drawn at {_plotting.DEFAULT_POINTS} points across its own
interval, from just inside one end to just inside the other. A range by step is from + i * step
in decimal, with --to included when it is a whole number of steps away; --points N spaces N
points from --from to --to, both as given. Points outside a fluid's interval are left out of
its line. The extension of FILE picks the format: .png, .svg or .pdf.

Examples:
  {PROGRAM} water,glycol,glycol50,glycol30 mu --unit c --from 0 --to 100 --points 201 --log-y -o mu.png

  {PROGRAM} air,nitrogen rho,cp,k,Pr -o gases.pdf

  {PROGRAM} water,air Pr --from 250 --to 450 --step 5 -o pr.svg

Exit status: 0 the plot was written; 1 no point lies inside a fluid's interval (nothing is
written); 2 a usage error; 3 the file could not be written."""


class UsageError(Exception):
    pass


class Formatter(argparse.RawDescriptionHelpFormatter):
    # "Usage:", as help2man and the other Calvoro commands write it.
    def add_usage(self, usage, actions, groups, prefix=None):
        super().add_usage(usage, actions, groups, "Usage: " if prefix is None else prefix)


class Parser(argparse.ArgumentParser):
    def error(self, message):
        raise UsageError(message)


def parser() -> Parser:
    p = Parser(
        prog=PROGRAM,
        description=DESCRIPTION,
        epilog=EPILOG,
        usage="%(prog)s FLUIDS PROPERTIES [--from A --to B (--step S | --points N)] "
        "[--unit c|f|k|r] [--log-y] [--output-units UNITS] -o FILE",
        formatter_class=Formatter,
    )
    p.add_argument("fluids", metavar="FLUIDS", help="fluid, or several separated by commas, or all")
    p.add_argument("properties", metavar="PROPERTIES",
                   help="property, or several separated by commas")
    p.add_argument("--from", dest="start", metavar="A", help="first temperature of a range")
    p.add_argument("--to", dest="stop", metavar="B", help="last temperature of a range")
    points = p.add_mutually_exclusive_group()
    points.add_argument("--step", metavar="S", help="step of the range")
    points.add_argument("--points", metavar="N", type=int, help="number of points of the range")
    p.add_argument("-u", "--unit", default="k", help="celsius (c), fahrenheit (f), kelvin (k, "
                   "the default) or rankine (r)")
    p.add_argument("--log-y", action="store_true", help="a logarithmic y axis")
    p.add_argument("--output-units", metavar="UNITS", help="units of the axes, as calvoro-table "
                   "takes them: si (the default), engineering, us, or pairs such as mu=mPa*s")
    p.add_argument("-o", "--output", metavar="FILE", required=True, help="the file to write")
    p.add_argument("--version", action="version", version=f"{PROGRAM} {_core.__version__}")
    return p


def decimal_of(text: str, option: str) -> decimal.Decimal:
    try:
        value = decimal.Decimal(text.strip())
    except decimal.InvalidOperation:
        value = None
    if value is None or not value.is_finite():
        raise UsageError(f"{option}: {text!r} is not a number")
    return value


def range_points(args) -> list[float] | None:
    given = [args.start is not None, args.stop is not None]
    if not any(given) and args.step is None and args.points is None:
        return None
    if not all(given):
        raise UsageError("a range needs both --from and --to, and --step or --points")
    start = decimal_of(args.start, "--from")
    stop = decimal_of(args.stop, "--to")
    if args.points is not None:
        if not 2 <= args.points <= MAX_POINTS:
            raise UsageError(f"--points: {args.points} is not in [2, {MAX_POINTS}]")
        count = args.points
        return [float(start + (stop - start) * i / (count - 1)) for i in range(count - 1)] + [
            float(stop)
        ]
    if args.step is None:
        raise UsageError("a range needs --step or --points")
    step = decimal_of(args.step, "--step")
    if step <= 0:
        raise UsageError(f"--step: {args.step!r} is not positive")
    if stop < start:
        raise UsageError("--to is below --from")
    count = int((stop - start) / step) + 1
    if count > MAX_POINTS:
        raise UsageError(f"the range has {count} points, more than {MAX_POINTS}")
    return [float(start + step * i) for i in range(count)]


def write(figure, path: str, form: str) -> None:
    """Writes the figure to a file beside `path`, then renames it: a failure leaves nothing."""
    folder = os.path.dirname(os.path.abspath(path))
    handle, temporary = tempfile.mkstemp(dir=folder, prefix=".calvoro-plot-", suffix="." + form)
    try:
        with os.fdopen(handle, "wb") as out:
            figure.savefig(out, format=form)
        mask = os.umask(0)
        os.umask(mask)
        os.chmod(temporary, 0o666 & ~mask)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def run(argv) -> int:
    args = parser().parse_args(argv)
    form = FORMATS.get(os.path.splitext(args.output)[1].lower())
    if form is None:
        raise UsageError(f"-o: {args.output!r} does not end in .png, .svg or .pdf")
    unit = _core.unit_name(args.unit)
    names = _plotting.property_names(args.properties)
    fluids = _plotting.fluid_names(args.fluids)
    temperatures = range_points(args)
    _core.output_units(args.output_units)  # a bad unit is a usage error, before any point
    try:
        drawn = _plotting.lines(fluids, temperatures, unit, args.output_units)
    except ValueError as refused:
        print(f"{PROGRAM}: {refused}", file=sys.stderr)
        return 1

    # A bare Figure draws with Agg, PDF or SVG by the format, whatever backend the
    # environment names, and needs no display.
    import matplotlib
    from matplotlib.figure import Figure

    matplotlib.rcParams["svg.fonttype"] = "none"  # text stays text, to search and to edit
    axes = _plotting.new_axes(len(names), Figure)
    _plotting.draw(axes, drawn, names, unit, args.log_y, args.output_units)
    try:
        write(axes[0].figure, args.output, form)
    except OSError as error:
        print(f"{PROGRAM}: cannot write {args.output!r}: {error.strerror or error}", file=sys.stderr)
        return 3
    return 0


def main(argv=None) -> int:
    try:
        return run(sys.argv[1:] if argv is None else argv)
    except (UsageError, ValueError) as error:
        print(f"{PROGRAM}: {error} (see {PROGRAM} --help)", file=sys.stderr)
        return 2
