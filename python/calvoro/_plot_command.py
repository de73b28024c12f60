"""calvoro-plot: plots of the properties over temperature, to PNG, SVG or PDF."""

from __future__ import annotations

import argparse
import enum
import os
import sys
import tempfile
import textwrap
from collections.abc import Iterable
from typing import Any, NoReturn

from . import _core, _plotting

PROGRAM = "calvoro-plot"
FORMATS = {".png": "png", ".svg": "svg", ".pdf": "pdf"}


class Exit(enum.IntEnum):
    """The exit codes, as --help documents them."""

    PLOTTED = 0
    REFUSED = 1  # no point lies inside a fluid's interval
    USAGE = 2
    WRITE_FAILED = 3


DESCRIPTION = """\
Plots properties of fluids against temperature, one line per fluid and one panel per
property, exactly the numbers of the Calvoro window, to a PNG, SVG or PDF file."""

EPILOG = f"""\
Fluids (short name or the window's own text, in any letter case; several separated by
commas, or all):
{textwrap.fill(", ".join(row[1] for row in _core.fluid_table()), 88,
               initial_indent="  ", subsequent_indent="  ")}

Properties (several separated by commas):
{chr(10).join(f"  {row[0]:<8}{row[2]}, {row[1]}" for row in _core.property_table())}

Without --from and --to each fluid is drawn at {_plotting.DEFAULT_POINTS} points across its own
interval, from just inside one end to just inside the other. A range by step is from + i * step
in decimal, with --to included when it is a whole number of steps away; --points N spaces N
points from --from to --to, both as given. Points outside a fluid's interval are left out of
its line. The extension of FILE picks the format: .png, .svg or .pdf.

Examples:
  {PROGRAM} water,glycol,glycol50,glycol30 mu --unit c --from 0 --to 100 --points 201 --log-y -o mu.png

  {PROGRAM} air,nitrogen rho,cp,k,Pr -o gases.pdf

  {PROGRAM} water,air Pr --from 250 --to 450 --step 5 -o pr.svg

Exit status: {Exit.PLOTTED:d} the plot was written; {Exit.REFUSED:d} no point lies inside a \
fluid's interval (nothing is written); {Exit.USAGE:d} a usage error, or matplotlib is not \
installed; {Exit.WRITE_FAILED:d} the file could not be written."""


class UsageError(Exception):
    pass


class Formatter(argparse.RawDescriptionHelpFormatter):
    # "Usage:", as help2man and the other Calvoro commands write it.
    def add_usage(self, usage: str | None, actions: Iterable[argparse.Action],
                  groups: Iterable[argparse._ArgumentGroup], prefix: str | None = None) -> None:
        super().add_usage(usage, actions, groups, "Usage: " if prefix is None else prefix)


class Parser(argparse.ArgumentParser):
    def error(self, message: str) -> NoReturn:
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
    points.add_argument("--points", metavar="N", type=int, help="number of points of the range, "
                        "both ends included")
    p.add_argument("-u", "--unit", default="k", help="celsius (c), fahrenheit (f), kelvin (k, "
                   "the default) or rankine (r)")
    p.add_argument("--log-y", action="store_true", help="a logarithmic y axis")
    p.add_argument("--output-units", metavar="UNITS", help="units of the axes, as calvoro-table "
                   "takes them: si (the default), engineering, us, or pairs such as mu=mPa*s")
    p.add_argument("-o", "--output", metavar="FILE", required=True, help="the file to write")
    p.add_argument("--version", action="version", version=f"{PROGRAM} {_core.__version__}")
    return p


def range_points(args: argparse.Namespace) -> list[float] | None:
    """The points of --from, --to and --step or --points, exactly as calvoro-table makes them
    from the same texts; None without a range."""
    given = [args.start is not None, args.stop is not None]
    if not any(given) and args.step is None and args.points is None:
        return None
    if not all(given):
        raise UsageError("a range needs both --from and --to, and --step or --points")
    if args.step is None and args.points is None:
        raise UsageError("a range needs --step or --points")
    try:
        return _core.range_points(args.start, args.stop, args.step, args.points)
    except ValueError as error:
        raise UsageError(str(error)) from None


def write(figure: Any, path: str, form: str) -> None:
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


def run(argv: list[str]) -> int:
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
        return Exit.REFUSED

    # A bare Figure draws with Agg, PDF or SVG by the format, whatever backend the
    # environment names, and needs no display.
    try:
        import matplotlib  # type: ignore[import]
        from matplotlib.figure import Figure  # type: ignore[import]
    except ImportError:
        print(f"{PROGRAM}: matplotlib is not installed, and the plots need it "
              "(on Debian: apt install python3-matplotlib)", file=sys.stderr)
        return Exit.USAGE

    matplotlib.rcParams["svg.fonttype"] = "none"  # text stays text, to search and to edit
    axes = _plotting.new_axes(len(names), Figure)
    _plotting.draw(axes, drawn, names, unit, args.log_y, args.output_units)
    try:
        write(axes[0].figure, args.output, form)
    except OSError as error:
        print(f"{PROGRAM}: cannot write {args.output!r}: {error.strerror or error}", file=sys.stderr)
        return Exit.WRITE_FAILED
    return Exit.PLOTTED


def main(argv: list[str] | None = None) -> int:
    try:
        return run(sys.argv[1:] if argv is None else argv)
    except (UsageError, ValueError) as error:
        print(f"{PROGRAM}: {error} (see {PROGRAM} --help)", file=sys.stderr)
        return Exit.USAGE
