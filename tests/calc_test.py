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
VALUE_ERROR, INVALID_ARGUMENT, NAME_ERROR, NOT_AVAILABLE = 519, 502, 525, 32767
NAME = "ORG.CALVORO.CALC.CALVORO."  # how the functions are saved in a sheet


def bits(x):
    return struct.pack("<d", x)


class Table:
    """calvoro-table's rows with every property's column, one run per fluid and unit, cached."""

    def __init__(self, program, keys):
        self.program, self.rows = program, {}
        self.columns = ",".join(["T", *keys])

    def row(self, fluid, unit, given, exact=True):
        key = (fluid, unit, given, exact)
        if key not in self.rows:
            args = [self.program, fluid, given, "-u", unit, "-f", "csv", "--out-of-range", "empty",
                    "--columns", self.columns]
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
    ("error", code), ("message", text) or ("unit", text)."""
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
        # Every name without the blanks around it, in any letter case, the property's too.
        (formula("CALVORO", " water ", "30", " c ", " RHO"), ("value", "water", "C", "30", "rho")),
        (formula("CALVOROTEXT", "Water", "300", "K", "pr"), ("text", "water", "K", "300", "Pr")),
        (formula("CALVOROUNITS", " Alpha "), ("unit", "m^2/s")),
        (formula("CALVORO", "water", inside_low, "kelvin", "rho"),
         ("value", "water", "K", inside_low, "rho")),
        (formula("CALVORO", "water", inside_high, "K", "rho"),
         ("value", "water", "K", inside_high, "rho")),
        (formula("CALVORO", "water", "273.16", "K", "rho"), ("error", INVALID_ARGUMENT)),
        (formula("CALVORO", "water", "393.16", "K", "rho"), ("error", INVALID_ARGUMENT)),
        (formula("CALVORO", "water", "393.16", "K", "rho", "nan"), ("error", NOT_AVAILABLE)),
        (formula("CALVOROTEXT", "water", "393.16", "K", "rho", "nan"), ("error", NOT_AVAILABLE)),
        # The mode is read as the names are: in any letter case, spaces around it ignored.
        (formula("CALVORO", "water", "393.16", "K", "rho", "NaN"), ("error", NOT_AVAILABLE)),
        (formula("CALVOROTEXT", "water", "393.16", "K", "rho", " nan"), ("error", NOT_AVAILABLE)),
        (formula("CALVORO", "steam", "300", "K", "rho"), ("error", INVALID_ARGUMENT)),
        # "nan" makes #N/A of a point outside the interval alone, never of a mistake.
        (formula("CALVORO", "steam", "300", "K", "rho", "nan"), ("error", INVALID_ARGUMENT)),
        (formula("CALVOROTEXT", "water", "300", "K", "viscosity", "nan"),
         ("error", INVALID_ARGUMENT)),
        (formula("CALVORO", "water", "300", "X", "rho"), ("error", INVALID_ARGUMENT)),
        (formula("CALVORO", "water", "300", "K", "viscosity"), ("error", INVALID_ARGUMENT)),
        (formula("CALVORO", "water", "300", "K", "rho", "clip"), ("error", INVALID_ARGUMENT)),
        # An empty cell is 0, as to Calc's own functions: 0 K, outside every interval.
        (formula("CALVORO", "water", "[.Z1]", "K", "rho"), ("error", INVALID_ARGUMENT)),
        (formula("CALVOROUNITS", "mu"), ("unit", "kg/(m*s)")),
        (formula("CALVOROUNITS", "alpha"), ("unit", "m^2/s")),
        (formula("CALVOROUNITS", "viscosity"), ("error", INVALID_ARGUMENT)),
    ]
    # CALVOROERROR says why, in the module's words, or "" where CALVORO gives a number.
    valid_fluids = ", ".join(f"'{f.short_name}'" for f in calvoro.fluids())
    rows += [
        (formula("CALVOROERROR", "water", "300", "K", "rho"), ("message", "")),
        (formula("CALVOROERROR", "water", "300", "K", "Rho"), ("message", "")),
        (formula("CALVOROERROR", "water", "0", "C", "rho"),
         ("message", "Value is out of range. Should be betwen 273.16K and 393.16K. "
                     "Refused: 0 Celsius.")),
        (formula("CALVOROERROR", "watr", "300", "K", "rho"),
         ("message", f"unknown fluid 'watr', did you mean 'water'? Valid: {valid_fluids}, or its "
                     "full name.")),
        (formula("CALVOROERROR", "water", "300", "Celcius", "rho"),
         ("message", "unknown unit 'Celcius', did you mean 'celsius'? Valid: 'K', 'C', 'F', "
                     "'R', 'kelvin', 'celsius', 'fahrenheit', 'rankine', or 'degC', '°C', "
                     "'degF', '°F', 'degR', '°R', in any letter case.")),
        (formula("CALVOROERROR", "water", "300", "K", "viscosity"),
         ("message", "unknown property 'viscosity'. Valid: " +
                     ", ".join(f"'{k}'" for k in keys) + ", in any letter case.")),
    ]
    return rows


ARRAY = ["280", "290.5", "300", "450", "310", "320", "330", "340", "350", "360"]


def fods(rows):
    """The sheet: one formula per row in column A; from row 1000 a column of temperatures and
    three array formulas over it: CALVORO with "nan", without, and CALVOROERROR."""
    cell = '<table:table-cell table:formula={}/>'
    lines = [f"<table:table-row>{cell.format(quoteattr(f))}</table:table-row>" for f, _ in rows]
    lines.append(f'<table:table-row table:number-rows-repeated="{1000 - len(rows) - 1}">'
                 "<table:table-cell/></table:table-row>")
    for i, t in enumerate(ARRAY):
        matrix = ""
        if i == 0:
            nan = formula("CALVORO", "water", "[.A1000:.A1009]", "K", "mu", "nan")
            stop = formula("CALVORO", "water", "[.A1000:.A1009]", "K", "mu")
            why = formula("CALVOROERROR", "water", "[.A1000:.A1009]", "K", "mu")
            span = 'table:number-matrix-columns-spanned="1" table:number-matrix-rows-spanned="10"'
            matrix = "".join(f"<table:table-cell table:formula={quoteattr(f)} {span}/>"
                             for f in (nan, stop, why))
        else:
            matrix = "<table:table-cell/>" * 3
        lines.append(f'<table:table-row><table:table-cell office:value-type="float" '
                     f'office:value="{t}"/>{matrix}</table:table-row>')
    return fods_document("".join(lines))


def fods_document(rows):
    """A flat ODF spreadsheet of one sheet holding these table rows."""
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
            'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
            'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.3" '
            'office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
            '<office:body><office:spreadsheet><table:table table:name="Calvoro">'
            + rows +
            "</table:table></office:spreadsheet></office:body></office:document>\n")


class Office:
    """soffice, headless, in the profile under `root`, reached through a pipe of its own."""

    def __init__(self, root, environment, name="office"):
        import uno

        self.pipe = f"calvoro_test_{os.getpid()}_{name}"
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
        """The document at `path`, or a new spreadsheet for None; hidden, as no window opens."""
        import uno
        from com.sun.star.beans import PropertyValue

        hidden = PropertyValue()
        hidden.Name, hidden.Value = "Hidden", True
        url = uno.systemPathToFileUrl(str(path)) if path else "private:factory/scalc"
        return self.desktop.loadComponentFromURL(url, "_blank", 0, (hidden,))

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
        elif kind == "message":
            want = expected[1]
            ok = error == 0 and shown == want
        else:
            want = expected[1]
            ok = error == 0 and shown == want
        if not ok:
            failures.append(f"row {r + 1}: {text}: got error {error}, {value!r}, {shown!r}; "
                            f"expected {want!r}")
    # The array formulas: each cell its own point, as in an array of a built-in; outside the
    # interval #N/A with "nan", else Err:502 and CALVOROERROR's message.
    for i, t in enumerate(ARRAY):
        got = [sheet.getCellByPosition(c, 999 + i) for c in (1, 2, 3)]
        mu = table.row("water", "K", t)["mu"]
        seen = [(c.getError(), c.getValue()) for c in got[:2]] + [got[2].getString()]
        if mu:
            want = [(0, float(mu))] * 2 + [""]
        else:
            want = [(NOT_AVAILABLE, 0.0), (INVALID_ARGUMENT, 0.0),
                    "Value is out of range. Should be betwen 273.16K and 393.16K. Refused: "
                    f"{t} Kelvin."]
        if [(e, bits(v)) for e, v in seen[:2]] != [(e, bits(v)) for e, v in want[:2]] or \
                seen[2] != want[2]:
            failures.append(f"array row {i}: T {t}: got {seen}; expected {want}")
    return failures


def not_available_as_calc_has_it(office, work):
    """A point that "nan" leaves out is #N/A as NA() is, in one cell and in an array: the same
    to ISNA, COUNT, AVERAGE and arithmetic, and saved as an error, never as a 0."""
    left_out = f'{NAME}CALVORO("water";400;"K";"rho";"nan")'
    array = f'{NAME}CALVORO("water";{{300;400;350}};"K";"rho";"nan")'
    # Row 1 Calvoro's, row 2 the built-in NA() in the same places and the same numbers around
    # it; then what reads each row.
    one = f'{NAME}CALVORO("water";{{}};"K";"rho")'
    cells = [
        [f"of:={left_out}", f"of:={array}", None, None],
        ["of:=NA()", f"of:={one.format(300)}", "of:=NA()", f"of:={one.format(350)}"],
    ]
    readers = ["of:=ISNA([.A{r}])", "of:=ISNA([.C{r}])", "of:=COUNT([.B{r}:.D{r}])",
               "of:=AVERAGE([.B{r}:.D{r}])", "of:=[.C{r}]*2", "of:=SUM([.B{r}:.D{r}])",
               "of:=IFNA([.C{r}];-1)"]
    rows = []
    for r, row in enumerate(cells, start=1):
        xml = []
        for i, f in enumerate(row):
            if f is None:
                xml.append("<table:table-cell/>")
                continue
            span = (' table:number-matrix-columns-spanned="3" table:number-matrix-rows-spanned="1"'
                    if i == 1 and r == 1 else "")
            xml.append(f"<table:table-cell table:formula={quoteattr(f)}{span}/>")
        for reader in readers:
            xml.append(f"<table:table-cell table:formula={quoteattr(reader.format(r=r))}/>")
        rows.append("<table:table-row>" + "".join(xml) + "</table:table-row>")
    path = work / "not-available.fods"
    path.write_text(fods_document("".join(rows)), encoding="utf-8")
    document = office.load(path)
    document.calculateAll()
    sheet = document.Sheets.getByIndex(0)
    failures = []

    def seen(column, row):
        c = sheet.getCellByPosition(column, row)
        return c.getError(), (c.getValue() if c.getError() == 0 else None)

    for column in range(4 + len(readers)):
        ours, builtin = seen(column, 0), seen(column, 1)
        if ours != builtin:
            failures.append(f"column {column + 1}: Calvoro's gives {ours}, NA()'s {builtin}")
    for c in (0, 2):
        if seen(c, 0)[0] != NOT_AVAILABLE:
            failures.append(f"column {c + 1} is not #N/A: {seen(c, 0)}")
    # Saved, the left-out cells are errors, as NA()'s are: no 0 stands in for them.
    for saved in store(document, work / "not-available"):
        failures += saved_errors(saved, saved.suffix[1:])
    document.close(True)
    return failures


def as_built_ins_read_them(office, table):
    """Ranges and arrays as Calc's own functions read them, each case beside a built-in in the
    same places: a range in an ordinary cell gives the cell's own row or column (#VALUE!
    outside it), an array formula broadcasts every argument, and a text or an empty cell reads
    as a number does. Returns the failures."""
    temperatures = [300, 310, 320, 330, 340, 350]
    calvoro = NAME + "CALVORO"
    # (cell, our formula, the built-in's, array rows x columns, expected cells row by row)
    # where each expected cell is (fluid, unit, T, key) or an error code. The built-in goes
    # twenty columns to the right of ours, in the same rows, or for a row's range two rows
    # down, in the same columns.
    by_row = f"{calvoro}(\"water\";$A$1:$A$6;\"K\";\"rho\")"
    by_column = f"{calvoro}(\"water\";$A$8:$F$8;\"K\";\"rho\")"
    cases = [(f"B{r}", by_row, "SQRT($A$1:$A$6)", None, [[("water", "K", temperatures[r - 1],
                                                          "rho")]]) for r in (2, 5)]
    cases += [("B7", by_row, "SQRT($A$1:$A$6)", None, [[VALUE_ERROR]])]
    cases += [(f"{c}9", by_column, "SQRT($A$8:$F$8)", None,
               [[("water", "K", temperatures["ABCDEF".index(c)], "rho")]]) for c in "BE"]
    cases += [("G9", by_column, "SQRT($A$8:$F$8)", None, [[VALUE_ERROR]])]
    cases += [
        # A column of temperatures by a row of units: three rows of two, where 310 °C and
        # 320 °C lie outside the interval.
        ("H1", f'{calvoro}("co2";A1:A3;{{"K";"C"}};"rho")', "POWER(A1:A3;{1;2})", (3, 2),
         [[("co2", u, t, "rho") for u in ("K", "C")] for t in temperatures[:3]]),
        ("H5", f'{calvoro}({{"water";"air";"argon"}};300;"K";"rho")', "POWER(2;{1;2;3})", (1, 3),
         [[(f, "K", 300, "rho") for f in ("water", "air", "argon")]]),
        ("H7", f'{calvoro}("water";300;"K";{{"rho";"mu";"k"}})', "POWER(2;{1;2;3})", (1, 3),
         [[("water", "K", 300, k) for k in ("rho", "mu", "k")]]),
        # An unknown unit and a point outside the interval, each in its own cell of three.
        ("H9", f'{calvoro}("water";300;{{"K";"X";"C"}};"rho")', "POWER(2;{1;2;3})", (1, 3),
         [[("water", "K", 300, "rho"), INVALID_ARGUMENT, INVALID_ARGUMENT]]),
        ("H11", f'{calvoro}("water";"300";"K";"rho")', 'SQRT("300")', None,
         [[("water", "K", 300, "rho")]]),
        ("H12", f'{calvoro}("water";"abc";"K";"rho")', 'SQRT("abc")', None, [[VALUE_ERROR]]),
        ("H13", f'{calvoro}("air";Z1;"C";"rho")', "SQRT(Z1)", None, [[("air", "C", 0, "rho")]]),
    ]
    cells = []
    for name, ours, builtin, shape, expected in cases:
        column, row = "ABCDEFGHIJKLMNOPQRSTUVWXYZ".index(name[0]), int(name[1:]) - 1
        beside = (2, 0) if ours == by_column else (0, 20)
        cells.append((column, row, ours, shape, expected, builtin, beside))
    document = office.load(None)
    sheet = document.Sheets.getByIndex(0)
    for i, t in enumerate(temperatures):
        sheet.getCellByPosition(0, i).setValue(t)
        sheet.getCellByPosition(i, 7).setValue(t)
    failures = []
    for column, row, ours, shape, expected, builtin, beside in cells:
        for (down, right), text in (((0, 0), ours), (beside, builtin)):
            rows, columns = shape or (1, 1)
            cell = sheet.getCellRangeByPosition(column + right, row + down,
                                                column + right + columns - 1,
                                                row + down + rows - 1)
            if shape:
                cell.setArrayFormula(f"={text}")
            else:
                cell.getCellByPosition(0, 0).setFormula(f"={text}")
    document.calculateAll()
    for column, row, ours, shape, expected, builtin, (down, right) in cells:
        for i, line in enumerate(expected):
            for j, want in enumerate(line):
                got = sheet.getCellByPosition(column + j, row + i)
                other = sheet.getCellByPosition(column + right + j, row + down + i)
                if isinstance(want, int):
                    ok = got.getError() == want
                else:
                    fluid, unit, t, key = want
                    value = table.row(fluid, unit, str(t))[key]  # empty: refused
                    ok = (got.getError() == 0 and bits(got.getValue()) == bits(float(value))
                          if value else got.getError() == INVALID_ARGUMENT)
                # Where ours is a number or #VALUE!, so is the built-in's.
                if want == VALUE_ERROR or (not isinstance(want, int) and value):
                    ok = ok and other.getError() == (want if want == VALUE_ERROR else 0)
                if not ok:
                    failures.append(
                        f"={ours} at row {row + i + 1}, column {column + j + 1}: got error "
                        f"{got.getError()}, {got.getValue()!r}, expected {want}; ={builtin} "
                        f"beside it gives error {other.getError()}")
    document.close(True)
    return failures


def store(document, stem):
    """The document saved as stem.ods and stem.xlsx, as Calc's Save As writes them."""
    import uno
    from com.sun.star.beans import PropertyValue

    paths = []
    for suffix, filter_name in (("ods", "calc8"), ("xlsx", "Calc Office Open XML")):
        option = PropertyValue()
        option.Name, option.Value = "FilterName", filter_name
        paths.append(stem.with_suffix(f".{suffix}"))
        document.storeToURL(uno.systemPathToFileUrl(str(paths[-1])), (option,))
    return paths


def shared_with_a_colleague(office, work, table):
    """What a colleague without Calvoro sees of a saved sheet, as docs/calc.md says: in an .ods,
    #NAME? in CALVORO's cell at once and CALVOROTEXT's saved text until the sheet is
    recalculated; in an .xlsx, both saved values until then; #NAME? in both after. The saved
    number is rounded to 14 significant digits."""
    text = f'{NAME}CALVORO(&quot;water&quot;;[.A1];&quot;C&quot;;&quot;rho&quot;)'
    row = ('<table:table-row><table:table-cell office:value-type="float" office:value="20"/>'
           f'<table:table-cell table:formula="of:={text}"/>'
           f'<table:table-cell table:formula="of:={text.replace("CALVORO(", "CALVOROTEXT(")}"/>'
           "</table:table-row>")
    path = work / "shared.fods"
    path.write_text(fods_document(row), encoding="utf-8")
    document = office.load(path)
    document.calculateAll()
    store(document, work / "shared")
    document.close(True)

    exact = float(table.row("water", "C", "20")["rho"])
    saved = float(f"{exact:.14g}")
    text_saved = table.row("water", "C", "20", exact=False)["rho"]
    colleague = work / "colleague"
    home = colleague / "home"
    home.mkdir(parents=True)
    bundled = BUNDLED[:]
    BUNDLED.clear()  # the colleague's office has no extension
    other = Office(colleague, office_environment(home, "C"), "colleague")
    BUNDLED.extend(bundled)
    failures = []
    try:
        expected = {"ods": ((NAME_ERROR, None), (0, text_saved)),
                    "xlsx": ((0, saved), (0, text_saved))}
        for suffix, (number, shown) in expected.items():
            document = other.load(work / f"shared.{suffix}")
            sheet = document.Sheets.getByIndex(0)
            b, c = sheet.getCellByPosition(1, 0), sheet.getCellByPosition(2, 0)
            got = ((b.getError(), b.getValue() if not b.getError() else None),
                   (c.getError(), c.getString() if not c.getError() else None))
            if got != (number, shown):
                failures.append(f"a colleague opens the {suffix} and sees {got}, "
                                f"not {(number, shown)}")
            document.calculateAll()
            if (b.getError(), c.getError()) != (NAME_ERROR, NAME_ERROR):
                failures.append(f"a colleague recalculates the {suffix} and sees "
                                f"{b.getError()}, {c.getError()}, not #NAME?")
            document.close(True)
    finally:
        other.close()
    return failures


def saved_errors(saved, suffix):
    """The cells A1 and C1 of a saved sheet: errors, saved with no number."""
    import re
    import zipfile

    with zipfile.ZipFile(saved) as z:
        if suffix == "xlsx":
            sheet = z.read("xl/worksheets/sheet1.xml").decode()
            found = re.finditer(r'<c r="([A-Z]+1)"[^>]*?(?:/>|>.*?</c>)', sheet)
            cells = {m.group(1): m.group(0) for m in found}
            bad = [name for name in ("A1", "C1") if 't="e"' not in cells.get(name, "")
                   or "<v>#N/A</v>" not in cells[name]]
        else:
            content = z.read("content.xml").decode()
            first = re.search(r"<table:table-row[^>]*>(.*?)</table:table-row>", content,
                              re.S).group(1)
            cells = re.findall(r"<table:table-cell[^>]*?(?:/>|>.*?</table:table-cell>)", first,
                               re.S)
            # The error's text is the office's language's: #N/A, #NV.
            bad = [name for name, cell in (("A1", cells[0]), ("C1", cells[2]))
                   if 'calcext:value-type="error"' not in cell or "office:value=" in cell]
    return [f"the saved {suffix} holds {name} as no #N/A" for name in bad]


def wizard(office, calvoro, german):
    """What the Function Wizard shows: each function with its description, and each argument
    with its name and description, in order; in German in a German office."""
    from calvoro import _core

    descriptions = office.context.ServiceManager.createInstanceWithContext(
        "com.sun.star.sheet.FunctionDescriptions", office.context)
    shown = {}
    for i in range(descriptions.getCount()):
        entry = {p.Name: p.Value for p in descriptions.getByIndex(i)}
        shown[entry["Name"]] = entry
    failures = []
    names = (["Fluid", "Temperatur", "Einheit", "Größe", "Modus"] if german
             else ["fluid", "temperature", "unit", "property", "mode"])
    expected = {"CALVORO": names, "CALVOROTEXT": names, "CALVOROUNITS": [names[3]],
                "CALVOROERROR": names[:4]}
    for name, arguments in expected.items():
        entry = shown.get(name)
        if not entry or not entry["Description"]:
            failures.append(f"the Function Wizard lacks {name}")
            continue
        got = [a.Name for a in entry["Arguments"]]
        if got != arguments or not all(a.Description for a in entry["Arguments"]):
            failures.append(f"the Function Wizard shows {name}({', '.join(got)})")
            continue
        # The mode alone may be left out.
        optional = [a.Name for a in entry["Arguments"] if a.IsOptional]
        if optional != [a for a in arguments if a == names[4]]:
            failures.append(f"{name}'s optional arguments are {optional}")
        said = " ".join([entry["Description"]] + [a.Description for a in entry["Arguments"]])
        if "window" in said.lower() or "fenster" in said.lower():
            failures.append(f"{name}'s texts speak of a window: {said}")
        if german and "Stoffgröße" not in said and "Fluid" not in said:
            failures.append(f"{name}'s texts are not German: {said}")
    # The fluids with their intervals in K and °C, the properties with their names and units.
    texts = {a.Name: a.Description for a in shown.get("CALVORO", {}).get("Arguments", ())}
    for f in calvoro.fluids():
        low, high = format(f.low, ".15g"), format(f.high, ".15g")
        if f"{f.short_name} {low} " not in texts.get(names[0], "") or f" {high} K (" not in \
                texts.get(names[0], ""):
            failures.append(f"the fluid's description lacks {f.short_name}'s interval")
    for key, unit, name, *_ in _core.property_table():
        if f"{key} (" not in texts.get(names[3], "") or f", {unit})" not in texts.get(names[3], ""):
            failures.append(f"the property's description lacks {key}, {name}, {unit}")
        elif not german and f"{key} ({name}, {unit})" not in texts[names[3]]:
            failures.append(f"the property's description lacks {key} ({name}, {unit})")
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


def office_environment(home, locale):
    """An office's environment: its own home, the locale, and no display."""
    environment = {"HOME": str(home), "PATH": "/usr/bin:/bin", "LANG": locale, "LC_ALL": locale,
                   "SAL_USE_VCLPLUGIN": "svp"}
    if "LOCPATH" in os.environ:
        environment["LOCPATH"] = os.environ["LOCPATH"]
    return environment


def prepare(work, extension, locale):
    """The environment of an office whose profile is under `work`, with the extension there.
    The office has no Python module of Calvoro's: the extension needs none."""
    home = work / "home"
    home.mkdir(parents=True)
    environment = office_environment(home, locale)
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
        office = Office(work, prepare(work, oxt, locale))
        rows = cases(calvoro)
        sheet_file = work / "calvoro.fods"
        sheet_file.write_text(fods(rows), encoding="utf-8")
        table = Table(program, calvoro.property_keys())
        document = office.load(sheet_file)
        document.calculateAll()
        failures = check(document.Sheets.getByIndex(0), rows, table)
        failures += wizard(office, calvoro, locale.startswith("de"))
        failures += no_stale_value(document, table)
        failures += not_available_as_calc_has_it(office, work)
        failures += as_built_ins_read_them(office, table)
        if locale == "C":
            failures += shared_with_a_colleague(office, work, table)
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
