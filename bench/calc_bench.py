"""The Calc functions' speed, each figure beside its floor measured in the same run.

Every round recalculates, in shuffled order, a sheet of 10,000 temperatures with one of:
- one CALVORO array formula over all of them;
- 10,000 cells of =A1*2, filled down: the floor, a built-in formula as large;
- 10,000 single-cell CALVORO formulas, for reference.

Usage: calc_bench.py CALVORO.oxt MODULE-DIR ROUNDS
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

N = 10_000


def main():
    oxt, module, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
    work = pathlib.Path(tempfile.mkdtemp(prefix="calvoro-calc-bench-"))
    office = None
    try:
        office = calc_test.Office(work, calc_test.prepare(work, oxt, module, "C"))
        import uno  # noqa: F401  (the office's types, once the bridge is up)
        from com.sun.star.beans import PropertyValue

        hidden = PropertyValue()
        hidden.Name, hidden.Value = "Hidden", True
        document = office.desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0,
                                                       (hidden,))
        document.enableAutomaticCalculation(False)
        sheet = document.Sheets.getByIndex(0)
        temperatures = tuple((280.0 + 100.0 * i / N,) for i in range(N))
        sheet.getCellRangeByName(f"A1:A{N}").setDataArray(temperatures)
        target = sheet.getCellRangeByName(f"B1:B{N}")

        def builtin():
            target.setFormulaArray(tuple((f"=A{i + 1}*2",) for i in range(N)))

        def array():
            target.setArrayFormula(f'=CALVORO("water";A1:A{N};"K";"rho")')

        def single():
            target.setFormulaArray(tuple((f'=CALVORO("water";A{i + 1};"K";"rho")',)
                                         for i in range(N)))

        def recalculated(fill):
            target.clearContents(0xFFFF)
            fill()
            start = time.perf_counter()
            document.calculateAll()
            elapsed = time.perf_counter() - start
            value = target.getCellByPosition(0, N - 1)
            if value.getError() or not value.getValue():
                raise RuntimeError(f"the last cell holds error {value.getError()}")
            return elapsed * 1e3

        fills = {"builtin": builtin, "array": array, "single": single}
        times = shuffled.rounds(
            {name: (lambda fill=fill: recalculated(fill)) for name, fill in fills.items()}, rounds)
        document.close(True)
    finally:
        if office:
            office.close()
        shutil.rmtree(work, ignore_errors=True)

    report("Calc, one CALVORO array of 10^4", times["array"], "10^4 cells of =A1*2",
           times["builtin"], "ms", 3.0)
    report("Calc, 10^4 single CALVORO cells", times["single"], "10^4 cells of =A1*2",
           times["builtin"], "ms", None)


if __name__ == "__main__":
    main()
