"""The Calc functions' speed, each figure beside its floor measured in the same run.

For 10^4 and for 10^5 temperatures, every round recalculates, in shuffled order, a sheet that
holds them with one of:
- as many cells of =A1*2, filled down: the floor, a built-in formula per cell, which Calc
  computes as one group of formulas;
- for 10^4, the same entered cell by cell, which Calc computes one cell at a time (for 10^5
  that takes Calc minutes to enter);
- as many cells of =SQRTPI(A1): an add-in of LibreOffice's own in C++, whose cost is that of
  Calc's call of an add-in, the floor under any add-in function;
- as many single-cell CALVORO formulas, filled down;
- one CALVORO array formula over all of them.

Usage: calc_bench.py CALVORO.oxt ROUNDS
"""

import pathlib
import shutil
import sys
import tempfile
import time

import shuffled
from shuffled import report

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests"))
import calc_test  # noqa: E402

SIZES = {10_000: "10^4", 100_000: "10^5"}


def measurements(document, n):
    """name -> a recalculation of the sheet of n temperatures with that fill, in ms."""
    sheet = document.Sheets.getByIndex(0)
    temperatures = tuple((280.0 + 100.0 * i / n,) for i in range(n))
    sheet.getCellRangeByName(f"A1:A{n}").setDataArray(temperatures)
    target = sheet.getCellRangeByName(f"B1:B{n}")

    def filled_down(text):
        # As a user fills a column: the first cell's formula, its references moving by row.
        from com.sun.star.sheet.FillDirection import TO_BOTTOM

        target.getCellByPosition(0, 0).setFormula(text)
        target.fillAuto(TO_BOTTOM, 1)

    fills = {
        "builtin": lambda: filled_down("=A1*2"),
        "addin": lambda: filled_down("=SQRTPI(A1)"),
        "each": lambda: target.setFormulaArray(tuple((f"=A{i + 1}*2",) for i in range(n))),
        "single": lambda: filled_down('=CALVORO("water";A1;"K";"rho")'),
        "array": lambda: target.setArrayFormula(f'=CALVORO("water";A1:A{n};"K";"rho")'),
    }
    if n > 10_000:
        del fills["each"]

    def recalculated(fill):
        target.clearContents(0xFFFF)
        fill()
        start = time.perf_counter()
        document.calculateAll()
        elapsed = time.perf_counter() - start
        value = target.getCellByPosition(0, n - 1)
        if value.getError() or not value.getValue():
            raise RuntimeError(f"the last cell holds error {value.getError()}")
        return elapsed * 1e3

    return {name: (lambda fill=fill: recalculated(fill)) for name, fill in fills.items()}


def main():
    oxt, rounds = sys.argv[1], int(sys.argv[2])
    work = pathlib.Path(tempfile.mkdtemp(prefix="calvoro-calc-bench-"))
    office = None
    times = {}
    try:
        office = calc_test.Office(work, calc_test.prepare(work, oxt, "C"))
        for n in SIZES:
            document = office.load(None)
            document.enableAutomaticCalculation(False)
            times[n] = shuffled.rounds(measurements(document, n), rounds)
            document.close(True)
    finally:
        if office:
            office.close()
        shutil.rmtree(work, ignore_errors=True)

    for n, size in SIZES.items():
        floor = f"{size} cells of =A1*2"
        report(f"Calc, {size} single CALVORO cells", times[n]["single"], floor,
               times[n]["builtin"], "ms", 3.0)
        report(f"Calc, {size} single CALVORO cells", times[n]["single"], f"{size} of =SQRTPI(A1)",
               times[n]["addin"], "ms", None)
        report(f"Calc, one CALVORO array of {size}", times[n]["array"], floor,
               times[n]["builtin"], "ms", 3.0)
        if "each" in times[n]:
            for name in ("single", "array"):
                report(f"Calc, {size} {name} CALVORO", times[n][name],
                       f"{size} of =A1*2 one by one", times[n]["each"], "ms", None)


if __name__ == "__main__":
    main()
