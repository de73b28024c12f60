"""The Calc functions' speed, each figure beside its floor measured in the same run.

Every round recalculates, in shuffled order, a sheet of 10,000 temperatures with one of:
- one CALVORO array formula over all of them;
- 10,000 cells of =A1*2, filled down: the floor, a built-in formula as large;
- 10,000 single-cell CALVORO formulas, for reference.

Usage: calc_bench.py CALVORO.oxt MODULE-DIR ROUNDS
"""

import pathlib
import random
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests"))
import calc_test  # noqa: E402

N = 10_000


def stats(values):
    return statistics.median(values), min(values), max(values)


def report(name, value, floor_name, floor, target):
    """One line in the form of bench/ratio_report.h, naming its floor."""
    v, f = stats(value), stats(floor)
    ratio = v[0] / f[0]
    line = (f"{name:<36} {v[0]:9.1f} ms [{v[1]:.1f}, {v[2]:.1f}]  / {floor_name} {f[0]:.1f} "
            f"[{f[1]:.1f}, {f[2]:.1f}]  ratio {ratio:5.2f} [{v[1] / f[1]:.2f}, {v[2] / f[2]:.2f}]")
    if target:
        line += f"  target <= {target:.2f}  {'holds' if ratio <= target else 'DOES NOT HOLD'}"
    else:
        line += "  reference"
    print(line)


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

        measurements = {"builtin": builtin, "array": array, "single": single}
        for fill in measurements.values():
            recalculated(fill)  # loads the component and warms the caches for all
        times = {name: [] for name in measurements}
        order = list(measurements)
        shuffle = random.Random(12345)
        for _ in range(rounds):
            shuffle.shuffle(order)
            for name in order:
                times[name].append(recalculated(measurements[name]))
        document.close(True)
    finally:
        if office:
            office.close()
        shutil.rmtree(work, ignore_errors=True)

    report("Calc, one CALVORO array of 10^4", times["array"], "10^4 cells of =A1*2",
           times["builtin"], 3.0)
    report("Calc, 10^4 single CALVORO cells", times["single"], "10^4 cells of =A1*2",
           times["builtin"], 0)


if __name__ == "__main__":
    main()
