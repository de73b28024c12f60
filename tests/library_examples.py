"""What a libcalvoro example printed, checked against calvoro-table, bit for bit.

Usage: library_examples.py CALVORO-TABLE OUTPUT...   (each OUTPUT one example's standard output)

Lines: "point FLUID UNIT GIVEN T rho ... beta", "refused FLUID UNIT INDEX GIVEN MESSAGE" and
"text FLUID UNIT GIVEN KEY TEXT". Every output must hold the same lines in the same order.
"""

import csv
import io
import math
import struct
import subprocess
import sys


def bits(x):
    return struct.pack("<d", x)


def table(program, *args):
    return subprocess.run([program, *args], capture_output=True, text=True)


def check(program, lines):
    for line in lines:
        kind, fluid, unit, *rest = line.split(None, 5) if line.startswith("refused") else line.split()
        if kind == "point":
            given, values = rest[0], [float(v) for v in rest[1:]]
            done = table(program, fluid, repr(float(given)), "-u", unit, "-f", "csv", "--exact",
                         "--out-of-range", "empty")
            row = list(csv.reader(io.StringIO(done.stdout)))[1]
            expected = [float(cell) if cell else math.nan for cell in row[2:]]
            assert len(values) == len(expected), line
            for got, want in zip(values, expected):
                assert bits(got) == bits(want) or (math.isnan(got) and math.isnan(want)), \
                    f"{line}\n  calvoro-table: {row}"
        elif kind == "refused":
            _, given, message = rest
            done = table(program, fluid, repr(float(given)), "-u", unit)
            assert done.returncode == 1 and message in done.stderr, f"{line}\n  {done.stderr}"
        elif kind == "text":
            given, key, shown = rest
            done = table(program, fluid, given, "-u", unit, "-f", "csv", "--columns", key)
            assert list(csv.reader(io.StringIO(done.stdout)))[1][-1] == shown, line
        else:
            raise AssertionError(f"an unknown line: {line}")


def main():
    program, outputs = sys.argv[1], sys.argv[2:]
    kinds = []
    for path in outputs:
        lines = open(path, encoding="utf-8").read().splitlines()
        assert lines, f"{path} is empty"
        check(program, lines)
        kinds.append([line.split()[:3] for line in lines if not line.startswith("text")])
    # The examples compute the same points: the same fluids and units, refused the same way.
    assert all(k == kinds[0] for k in kinds), "the examples' lines differ"
    print(f"library examples: {len(outputs)} outputs agree with calvoro-table")


if __name__ == "__main__":
    main()
