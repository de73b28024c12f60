"""The Calc functions as Calc computes them: Debian's LibreOffice, headless, in a profile of the
test's own, with the extension installed there from the built calvoro.oxt.

A flat ODF sheet written here holds CALVORO and CALVOROTEXT over every fluid and unit, edge
points, errors and array formulas. Calc loads and recalculates it, and each cell is compared
with calvoro-table: numbers bit for bit with --exact, texts with its texts, error cells with
their expected error. In a comma-decimal locale, formulas are also typed as a German user
types them, with ';' and '300,5'.

Usage: calc_test.py EXTENSION CALVORO-TABLE MODULE-DIR LOCALE   (LOCALE: C or de_DE.UTF-8)
EXTENSION is calvoro.oxt, installed into the profile with unopkg, or a folder of bundled
extensions as a package installs them (usr/lib/libreoffice/share/extensions), which the office
is pointed to instead of its own.
"""

import csv
import io
import math
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import time
from xml.sax.saxutils import quoteattr

OFFICE = pathlib.Path("/usr/lib/libreoffice/program")
INVALID_ARGUMENT, NOT_AVAILABLE = 502, 32767
# com.sun.star.sheet.FormulaResult.STRING: a formula whose result is a text.
STRING_RESULT = 2
NAME = "ORG.CALVORO.CALC.CALVORO."  # how the functions are saved in a sheet


def bits(x):
    return struct.pack("<d", x)


class Table:
    """calvoro-table's rows, one run per fluid and unit, cached."""

    def __init__(self, program):
        self.program, self.rows = program, {}

    def row(self, fluid, unit, given, exact=True):
        key = (fluid, unit, given, exact)
        if key not in self.rows:
            args = [self.program, fluid, given, "-u", unit, "-f", "csv", "--out-of-range", "empty"]
            out = subprocess.run(args + (["--exact"] if exact else []), check=True,
                                 capture_output=True, text=True).stdout
            header, row = list(csv.reader(io.StringIO(out)))
            self.rows[key] = {h.split(" ")[0]: cell for h, cell in zip(header, row)}
        return self.rows[key]


def formula(function, *args):
    """A saved formula; the second argument of CALVORO and CALVOROTEXT, the temperature, is
    written as it stands (a number, a reference, a quoted text), the others as texts."""
    shown = [a if i == 1 and function != "CALVOROUNITS" else f'"{a}"' for i, a in enumerate(args)]
    return f"of:={NAME}{function}({';'.join(shown)})"


def cases(calvoro):
    """(formula, expected) rows: expected is ("value", fluid, unit, given, key), ("text", ...),
    ("error", code), ("empty",) or ("unit", text)."""
    from calvoro import _core

    keys = calvoro.property_keys()
    rows = []
    units = ["K", "C", "F", "R"]
    for fluid in calvoro.fluids():
        for unit in units:
            middle = _core.from_kelvin((fluid.low + fluid.high) / 2, unit)
            given = f"{middle:.2f}"
            for key in keys:
                rows.append((formula("CALVORO", fluid.short_name, given, unit, key),
                             ("value", fluid.short_name, unit, given, key)))
            for key in ("rho", "beta"):
                rows.append((formula("CALVOROTEXT", fluid.short_name, given, unit, key),
                             ("text", fluid.short_name, unit, given, key)))
    # Other spellings, the window's names and the edge points just inside and on the ends.
    inside_low, inside_high = repr(math.nextafter(273.16, 400)), repr(math.nextafter(393.16, 0))
    rows += [
        (formula("CALVORO", "Ethylene Glycol(50%)", "20", "degC", "mu"),
         ("value", "glycol50", "C", "20", "mu")),
        (formula("CALVORO", "WATER", "150", "°F", "cp"), ("value", "water", "F", "150", "cp")),
        (formula("CALVORO", "water", inside_low, "kelvin", "rho"),
         ("value", "water", "K", inside_low, "rho")),
        (formula("CALVORO", "water", inside_high, "K", "rho"),
         ("value", "water", "K", inside_high, "rho")),
        (formula("CALVORO", "water", "273.16", "K", "rho"), ("error", INVALID_ARGUMENT)),
        (formula("CALVORO", "water", "393.16", "K", "rho"), ("error", INVALID_ARGUMENT)),
        (formula("CALVORO", "water", "393.16", "K", "rho", "nan"), ("empty",)),
        (formula("CALVOROTEXT", "water", "393.16", "K", "rho", "nan"), ("empty",)),
        # The mode is read as the names are: in any letter case, spaces around it ignored.
        (formula("CALVORO", "water", "393.16", "K", "rho", "NaN"), ("empty",)),
        (formula("CALVOROTEXT", "water", "393.16", "K", "rho", " nan"), ("empty",)),
        (formula("CALVORO", "steam", "300", "K", "rho"), ("error", INVALID_ARGUMENT)),
        (formula("CALVORO", "water", "300", "X", "rho"), ("error", INVALID_ARGUMENT)),
        (formula("CALVORO", "water", "300", "K", "viscosity"), ("error", INVALID_ARGUMENT)),
        (formula("CALVORO", "water", '"300"', "K", "rho"), ("error", INVALID_ARGUMENT)),
        (formula("CALVORO", "water", "300", "K", "rho", "clip"), ("error", INVALID_ARGUMENT)),
        (formula("CALVORO", "water", "[.Z1]", "K", "rho"), ("error", INVALID_ARGUMENT)),
        (formula("CALVOROUNITS", "mu"), ("unit", "kg/(m*s)")),
        (formula("CALVOROUNITS", "alpha"), ("unit", "m^2/s")),
        (formula("CALVOROUNITS", "viscosity"), ("error", INVALID_ARGUMENT)),
    ]
    return rows


ARRAY = ["280", "290.5", "300", "450", "310", "320", "330", "340", "350", "360"]


def fods(rows):
    """The sheet: one formula per row in column A; from row 1000 a column of temperatures and
    two array formulas over it, one with "nan", one that refuses."""
    cell = '<table:table-cell table:formula={}/>'
    lines = [f"<table:table-row>{cell.format(quoteattr(f))}</table:table-row>" for f, _ in rows]
    lines.append(f'<table:table-row table:number-rows-repeated="{1000 - len(rows) - 1}">'
                 "<table:table-cell/></table:table-row>")
    for i, t in enumerate(ARRAY):
        matrix = ""
        if i == 0:
            nan = formula("CALVORO", "water", "[.A1000:.A1009]", "K", "mu", "nan")
            stop = formula("CALVORO", "water", "[.A1000:.A1009]", "K", "mu")
            span = 'table:number-matrix-columns-spanned="1" table:number-matrix-rows-spanned="10"'
            matrix = (f"<table:table-cell table:formula={quoteattr(nan)} {span}/>"
                      f"<table:table-cell table:formula={quoteattr(stop)} {span}/>")
        else:
            matrix = "<table:table-cell/><table:table-cell/>"
        lines.append(f'<table:table-row><table:table-cell office:value-type="float" '
                     f'office:value="{t}"/>{matrix}</table:table-row>')
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
            'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
            'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.3" '
            'office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
            '<office:body><office:spreadsheet><table:table table:name="Calvoro">'
            + "".join(lines) +
            "</table:table></office:spreadsheet></office:body></office:document>\n")


class Office:
    """soffice, headless, in the profile under `root`, reached through a pipe of its own."""

    def __init__(self, root, environment):
        import uno

        self.pipe = f"calvoro_test_{os.getpid()}"
        self.process = subprocess.Popen(
            [str(OFFICE / "soffice"), "--headless", "--invisible", "--norestore", "--nologo",
             "--nodefault", f"--accept=pipe,name={self.pipe};urp;", *profile(root)],
            env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.monotonic() + 90
        while True:
            try:
                self.context = resolver.resolve(
                    f"uno:pipe,name={self.pipe};urp;StarOffice.ComponentContext")
                break
            except Exception:
                if time.monotonic() > deadline or self.process.poll() is not None:
                    raise RuntimeError("LibreOffice did not start") from None
                time.sleep(0.2)
        self.desktop = self.context.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", self.context)

    def load(self, path):
        import uno
        from com.sun.star.beans import PropertyValue

        hidden = PropertyValue()
        hidden.Name, hidden.Value = "Hidden", True
        return self.desktop.loadComponentFromURL(uno.systemPathToFileUrl(str(path)), "_blank",
                                                 0, (hidden,))

    def close(self):
        try:
            self.desktop.terminate()
        except Exception:
            pass  # the bridge goes down with the office
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()


BUNDLED = []  # the -env: that points the office to a package's bundled extensions


def profile(root):
    return [f"-env:UserInstallation=file://{root}/user",
            f"-env:UNO_SHARED_PACKAGES_CACHE=file://{root}/shared", *BUNDLED]


def check(sheet, rows, table):
    failures = []
    for r, (text, expected) in enumerate(rows):
        c = sheet.getCellByPosition(0, r)
        error, value, shown = c.getError(), c.getValue(), c.getString()
        kind = expected[0]
        if kind == "value":
            want = float(table.row(*expected[1:4])[expected[4]])
            ok = error == 0 and bits(value) == bits(want)
        elif kind == "text":
            want = table.row(*expected[1:4], exact=False)[expected[4]]
            ok = error == 0 and shown == want
        elif kind == "error":
            want = f"error {expected[1]}"
            ok = error == expected[1]
        elif kind == "empty":
            # Empty, not a text of no characters: ISTEXT is FALSE there.
            want = "an empty cell"
            ok = error == 0 and shown == "" and c.FormulaResultType2 != STRING_RESULT
        else:
            want = expected[1]
            ok = error == 0 and shown == want
        if not ok:
            failures.append(f"row {r + 1}: {text}: got error {error}, {value!r}, {shown!r}; "
                            f"expected {want!r}")
    # The array formulas: one call each for the whole column.
    for i, t in enumerate(ARRAY):
        nan, stop = sheet.getCellByPosition(1, 999 + i), sheet.getCellByPosition(2, 999 + i)
        mu = table.row("water", "K", t)["mu"]
        if mu:
            ok = nan.getError() == 0 and bits(nan.getValue()) == bits(float(mu))
        else:
            ok = nan.getError() == 0 and nan.getString() == ""
        if not ok or stop.getError() != INVALID_ARGUMENT:
            failures.append(f"array row {i}: T {t}: got {nan.getError()}, {nan.getValue()!r}, "
                            f"{stop.getError()}; expected {mu or 'empty'} and error 502")
    return failures


def wizard(office):
    """What the Function Wizard shows: each function with its description, and each argument
    with its name and description, in order."""
    descriptions = office.context.ServiceManager.createInstanceWithContext(
        "com.sun.star.sheet.FunctionDescriptions", office.context)
    shown = {}
    for i in range(descriptions.getCount()):
        entry = {p.Name: p.Value for p in descriptions.getByIndex(i)}
        shown[entry["Name"]] = entry
    failures = []
    expected = {"CALVORO": ["fluid", "temperature", "unit", "property", "mode"],
                "CALVOROTEXT": ["fluid", "temperature", "unit", "property", "mode"],
                "CALVOROUNITS": ["property"]}
    for name, arguments in expected.items():
        entry = shown.get(name)
        if not entry or not entry["Description"]:
            failures.append(f"the Function Wizard lacks {name}")
            continue
        got = [a.Name for a in entry["Arguments"]]
        if got != arguments or not all(a.Description for a in entry["Arguments"]):
            failures.append(f"the Function Wizard shows {name}({', '.join(got)})")
        elif name != "CALVOROUNITS" and not entry["Arguments"][-1].IsOptional:
            failures.append(f"{name}'s mode is not optional in the Function Wizard")
    return failures


def no_stale_value(document, table):
    """A cell whose temperature moves outside the interval shows the error, not its last value,
    and back inside, the new value."""
    sheet = document.Sheets.getByIndex(0)
    given, cell = sheet.getCellByPosition(25, 1), sheet.getCellByPosition(6, 0)
    cell.setFormula('=CALVORO("water";Z2;"K";"rho")')
    failures = []
    for t, want in ((300.0, table.row("water", "K", "300")["rho"]), (400.0, None),
                    (350.0, table.row("water", "K", "350")["rho"])):
        given.setValue(t)
        document.calculateAll()
        if want is None:
            ok = cell.getError() == INVALID_ARGUMENT
        else:
            ok = cell.getError() == 0 and bits(cell.getValue()) == bits(float(want))
        if not ok:
            failures.append(f"after Z2 = {t}: error {cell.getError()}, {cell.getValue()!r}")
    return failures


def typed_as_a_german_user(document, table):
    """Formulas typed in the user's own syntax: ';' between arguments, ',' in numbers."""
    sheet = document.Sheets.getByIndex(0)
    c = sheet.getCellByPosition(5, 0)
    c.FormulaLocal = '=CALVORO("water";300,5;"K";"rho")'
    document.calculateAll()
    want = float(table.row("water", "K", "300.5")["rho"])
    if c.getError() != 0 or bits(c.getValue()) != bits(want):
        return [f"typed in German: got {c.getError()}, {c.getValue()!r}; expected {want!r}"]
    if "300,5" not in c.FormulaLocal:
        return [f"the formula reads back as {c.FormulaLocal!r}, not in German"]
    return []


def prepare(work, extension, module, locale):
    """The environment of an office whose profile is under `work`, with the extension there
    and the module `module/calvoro` found as the user's own package."""
    home = work / "home"
    site = home / ".local/lib/python3.11/site-packages"
    site.mkdir(parents=True)
    (site / "calvoro").symlink_to(pathlib.Path(module, "calvoro").resolve())
    environment = {"HOME": str(home), "PATH": "/usr/bin:/bin", "LANG": locale, "LC_ALL": locale,
                   "SAL_USE_VCLPLUGIN": "svp"}
    if "LOCPATH" in os.environ:
        environment["LOCPATH"] = os.environ["LOCPATH"]
    if os.path.isdir(extension):
        BUNDLED.append(f"-env:BUNDLED_EXTENSIONS=file://{os.path.realpath(extension)}")
    else:
        command = [str(OFFICE / "unopkg"), "add", "--shared", "--suppress-license",
                   *profile(work), extension]
        quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
        added = subprocess.run(command, env=environment, **quiet)
        if added.returncode < 0:
            # unopkg has died by a signal once, in a fully loaded run, and added the same
            # extension at once when run again. An extension it cannot add fails twice.
            for part in ("user", "shared"):
                shutil.rmtree(work / part, ignore_errors=True)
            added = subprocess.run(command, env=environment, **quiet)
        added.check_returncode()
    return environment


def main():
    oxt, program, module, locale = sys.argv[1:5]
    sys.path.insert(0, module)
    import calvoro

    work = pathlib.Path(tempfile.mkdtemp(prefix="calvoro-calc-"))
    office = None
    try:
        office = Office(work, prepare(work, oxt, module, locale))
        rows = cases(calvoro)
        sheet_file = work / "calvoro.fods"
        sheet_file.write_text(fods(rows), encoding="utf-8")
        table = Table(program)
        document = office.load(sheet_file)
        document.calculateAll()
        failures = check(document.Sheets.getByIndex(0), rows, table) + wizard(office)
        failures += no_stale_value(document, table)
        if locale.startswith("de"):
            failures += typed_as_a_german_user(document, table)
        document.close(True)
        for failure in failures:
            print("FAIL:", failure)
        print(f"calc ({locale}): {len(rows) + len(ARRAY)} cells, {len(failures)} failed")
        return 1 if failures else 0
    finally:
        if office:
            office.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
