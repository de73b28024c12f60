"""Writes the starting corpus of the two fuzz targets into fuzz/corpus/.

fuzz_compute reads each command as FuzzedDataProvider lays it out: strings from the front
(a backslash doubled inside, a backslash and another byte to end one), numbers from the
back. Run: python3 fuzz/write_corpus.py
"""
import os
import struct

UNITS = ["Celsius", "Fahrenheit", "Kelvin", "Rankine"]
FLUIDS = ["Air", "Water", "Carbon Dioxide", "Argon", "Helium", "Nitrogen",
          "Ethylene Glycol (pure)", "Ethylene Glycol(50%)", "Ethylene Glycol(30%)"]


def text(s):
    return s.encode("utf-8", "surrogateescape").replace(b"\\", b"\\\\") + b"\\;"


def commands(*cmds):
    """Each command: (temperature, unit, fluid, megabyte); a unit or fluid of the lists is
    chosen by index, any other text is spelled out."""
    front, back = b"", []
    for temperature, unit, fluid, megabyte in cmds:
        shape = (0xA8 if megabyte else 0) | (2 if unit in UNITS else 0) | (4 if fluid in FLUIDS else 0)
        back.append(shape)
        front += text(temperature)
        if unit in UNITS:
            back.append(UNITS.index(unit))
        else:
            front += text(unit)
        if fluid in FLUIDS:
            back.append(FLUIDS.index(fluid))
        else:
            front += text(fluid)
    return front + bytes(reversed(back))


COMPUTE = {
    "opening-window": [("25", "Kelvin", "Select the type of fluid", False)],
    "air-300-then-600": [("300", "Kelvin", "Air", False), ("600", "Kelvin", "Air", False)],
    "air-exactly-200": [("200", "Kelvin", "Air", False)],
    "air-360-rankine": [("360", "Rankine", "Air", False)],
    "air-900-rankine": [("900", "Rankine", "Air", False)],
    "water-0.01-celsius": [("0.01", "Celsius", "Water", False)],
    "water-120-celsius": [("120", "Celsius", "Water", False)],
    "carbon-dioxide-550": [("550", "Kelvin", "Carbon Dioxide", False)],
    "argon-100-fahrenheit": [("100", "Fahrenheit", "Argon", False)],
    "helium-300": [("300", "Kelvin", "Helium", False)],
    "nitrogen-450": [("450", "Kelvin", "Nitrogen", False)],
    "glycol-each": [("300", "Kelvin", f, False) for f in FLUIDS[6:]],
    "near-miss-fluids": [("300", "Kelvin", "air", False),
                         ("300", "Kelvin", "Ethylene Glycol (50%)", False),
                         ("300", "Kelvin", "Ethylene Glycol(pure)", False)],
    "near-miss-units": [("25", "celsius", "Air", False), ("25", "Celsius ", "Air", False)],
    "not-numbers": [("", "Kelvin", "Air", False), ("1,5", "Kelvin", "Air", False),
                    ("0x10", "Kelvin", "Air", False), ("inf", "Kelvin", "Air", False)],
    "number-forms": [(" +2.5e2\t", "Kelvin", "Air", False), (".5e3", "Kelvin", "Air", False)],
    "extremes": [("1e308", "Fahrenheit", "Air", False), ("-300", "Celsius", "Water", False),
                 ("1e-400", "Kelvin", "Helium", False)],
    "megabyte-of-digits": [("9", "Kelvin", "Air", True)],
    "nul-and-bad-utf8": [("2\0" "5", "Kelvin", "Air", False),
                         ("300", "Kelvin", "Ai\udcffr", False)],
}

SIMPLIFY = {
    "one": 1.0, "thousand": 1000.0, "hundredth": 0.01, "five-thousandths": 0.005,
    "tie-below": 1234.56775, "tie-above": 1234.56765, "near-million": 999999.999,
    "largest": 1.7976931348623157e308, "smallest": 5e-324, "smallest-normal": 2.2250738585072014e-308,
    "zero": 0.0, "negative-zero": -0.0, "infinity": float("inf"), "not-a-number": float("nan"),
    "negative": -2500.0,
}

here = os.path.dirname(os.path.abspath(__file__))
for name, cmds in COMPUTE.items():
    with open(os.path.join(here, "corpus", "compute", name), "wb") as f:
        f.write(commands(*cmds))
for name, value in SIMPLIFY.items():
    with open(os.path.join(here, "corpus", "simplify", name), "wb") as f:
        f.write(struct.pack("<d", value))
