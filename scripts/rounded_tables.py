#!/usr/bin/python3
"""Writes calc/rounded_tables.inc: the constants of calc/rounded.cpp, from exact arithmetic.

Every entry is a value of Python's decimal at 80 digits, rounded once to the double (or the
pair of doubles) nearest it, so no entry comes from a C library. With --check, compares the
file with what it would write and exits 1 where they differ.
Usage: scripts/rounded_tables.py [--check] [FILE]
"""
import sys
from decimal import Decimal, getcontext
from fractions import Fraction
from pathlib import Path

getcontext().prec = 80

# The index of the logarithm's table is the top LOG_BITS bits of the significand's fraction.
LOG_BITS = 8
# The exponential's table holds 2^(j / EXP_STEPS).
EXP_STEPS = 128
# Every power of ten a finite double can need: 10^-323 is the smallest that is not 0.
TEN_LOWEST, TEN_HIGHEST = -323, 308


def nearest(v):
    """The double nearest the Decimal or Fraction v, with the half-way cases to even."""
    return float(Fraction(v))


def pair(v):
    """hi + lo, the double nearest v and the double nearest what remains."""
    hi = nearest(v)
    return hi, nearest(Fraction(v) - Fraction(hi))


def log_row(i):
    """(r, -ln r) for the significands m whose top fraction bits are i.

    m in [1, 1.5) keeps its binade; m in [1.5, 2) is halved to [0.75, 1), so that every m is
    within a quarter of 1 and ln m needs no cancellation near 1. r is near 1 / m; the first
    and the last row take r = 1, so that m * r - 1 is m - 1 itself where ln m is small."""
    last = 2**LOG_BITS - 1
    if i in (0, last):
        return 1.0, (0.0, 0.0)
    low = 1 + Fraction(i, 2**LOG_BITS)
    high = 1 + Fraction(i + 1, 2**LOG_BITS)
    if low >= Fraction(3, 2):
        low, high = low / 2, high / 2
    r = nearest(2 / (low + high))
    return r, pair(-Decimal(r).ln())


def hexes(values):
    return ", ".join(float.hex(v) for v in values)


def table():
    lines = [
        "// Written by scripts/rounded_tables.py from exact arithmetic; do not edit.",
        f"// Each -ln r and 2^(j / {EXP_STEPS}) is the pair hi + lo nearest it; each 10^e and ln 2",
        "// the double or pair nearest the exact value. The logarithm's rows: r for the",
        f"// significands whose top {LOG_BITS} fraction bits are the row's index, and -ln r.",
        "",
        f"inline constexpr int kLogBits = {LOG_BITS};",
        f"inline constexpr int kExpSteps = {EXP_STEPS};",
        f"inline constexpr int kTenLowest = {TEN_LOWEST};",
        f"inline constexpr int kTenHighest = {TEN_HIGHEST};",
        "",
        f"inline constexpr double kLn2[2] = {{{hexes(pair(Decimal(2).ln()))}}};",
        f"inline constexpr double kLn2OverSteps[2] = {{{hexes(pair(Decimal(2).ln() / EXP_STEPS))}}};",
        f"inline constexpr double kStepsOverLn2 = {float.hex(nearest(EXP_STEPS / Decimal(2).ln()))};",
        f"inline constexpr double kLn10 = {float.hex(nearest(Decimal(10).ln()))};",
        "",
        "// ln 2 in the second step's fixed point: 64-bit limbs below the point, the first the",
        "// highest, rounded down.",
    ]
    ln2 = Decimal(2).ln()
    limbs = []
    rest = Fraction(ln2)
    for _ in range(8):
        rest *= 2**64
        limbs.append(int(rest))
        rest -= int(rest)
    lines.append("inline constexpr std::uint64_t kLn2Limbs[8] = {")
    lines += [f"    {limb:#018x}," for limb in limbs]
    rows = [log_row(i) for i in range(2**LOG_BITS)]
    exps = [pair((Decimal(j) / EXP_STEPS * ln2).exp()) for j in range(EXP_STEPS)]
    for name, values in [("kLogR", [r for r, _ in rows]),
                         ("kMinusLogHi", [hi for _, (hi, _) in rows]),
                         ("kMinusLogLo", [lo for _, (_, lo) in rows]),
                         ("kExpHi", [hi for hi, _ in exps]),
                         ("kExpLo", [lo for _, lo in exps])]:
        lines += ["};", "", f"inline constexpr double {name}[{len(values)}] = {{"]
        lines += [f"    {float.hex(v)}," for v in values]
    lines += ["};", "", f"inline constexpr double kTens[{TEN_HIGHEST - TEN_LOWEST + 1}] = {{"]
    lines += [f"    {float.hex(nearest(Fraction(10) ** e))},"
              for e in range(TEN_LOWEST, TEN_HIGHEST + 1)]
    lines.append("};")
    return "\n".join(lines) + "\n"


def main(argv):
    check = "--check" in argv
    files = [a for a in argv if a != "--check"]
    path = Path(files[0]) if files else Path(__file__).resolve().parent.parent / "calc/rounded_tables.inc"
    text = table()
    if check:
        if path.read_text() != text:
            print(f"{path} differs from what scripts/rounded_tables.py writes", file=sys.stderr)
            return 1
        return 0
    path.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
