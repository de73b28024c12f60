"""Output units: the table program's --output-units and the module's units=, against conversion
factors pinned from the exact definitions of NIST Special Publication 811, not from UDUNITS-2."""

import io
import math
import os
import subprocess
import sys
from fractions import Fraction

import numpy as np
import pytest

import calvoro

COLUMNS = ["T", "rho", "mu", "nu", "cp", "k", "Pr", "alpha", "beta"]

# SP 811, appendix B: the pound (avoirdupois), the foot, the hour, the International Table Btu
# and the degree Fahrenheit, all exact.
LB = Fraction("0.45359237")  # kg
FT = Fraction("0.3048")  # m
H = Fraction(3600)  # s
BTU = Fraction("1055.05585262")  # J
DEG_F = Fraction(5, 9)  # K

# What one SI unit is in the preset's unit: the value is multiplied by it.
ENGINEERING = {"mu": Fraction(1000), "nu": Fraction(10**6), "cp": Fraction(1, 1000),
               "k": Fraction(1), "alpha": Fraction(10**6), "beta": Fraction(1)}
US = {
    "rho": FT**3 / LB,  # kg/m^3 in lb/ft^3
    "mu": FT * H / LB,  # kg/(m*s) in lb/(ft*h)
    "nu": H / FT**2,  # m^2/s in ft^2/h
    "cp": LB * DEG_F / BTU,  # J/(kg*K) in Btu/(lb*degF): 1/4186.8
    "k": H * FT * DEG_F / BTU,  # W/(m*K) in Btu/(h*ft*degF)
    "alpha": H / FT**2,
    "beta": DEG_F,  # 1/K in 1/degF
}


def table(table_program, *args):
    """The rows of calvoro-table --exact --format csv for all fluids at every 10 K, as columns."""
    out = table_program("all", "--exact", "--format", "csv", *args)
    lines = out.splitlines()
    rows = [line.split(",") for line in lines[1:]]
    return lines[0].split(","), {c: [float(r[2 + i]) for r in rows] for i, c in enumerate(COLUMNS)}


@pytest.fixture(scope="module")
def si(table_program):
    return table(table_program)[1]


def test_engineering_is_exact_where_the_factor_is(table_program, si):
    headings, got = table(table_program, "--output-units", "engineering")
    assert headings[2:] == ["T (degC)", "rho (kg/m^3)", "mu (mPa*s)", "nu (mm^2/s)",
                            "cp (kJ/(kg*K))", "k (W/(m*K))", "Pr (1)", "alpha (mm^2/s)",
                            "beta (1/K)"]
    # A factor exact in decimal, as one multiplication of the SI double: to the last bit.
    assert got["T"] == [T - 273.15 for T in si["T"]]
    for name, factor in ENGINEERING.items():
        assert got[name] == [v * float(factor) for v in si[name]], name
    assert got["rho"] == si["rho"] and got["Pr"] == si["Pr"]


def ulps_from(got, exact):
    """How many doubles lie between `got` and the correctly rounded `exact`, plus one."""
    nearest, steps = float(exact), 0
    while nearest != got and steps < 10:
        nearest, steps = math.nextafter(nearest, got), steps + 1
    return steps


def within_one_ulp(got, exact):
    return ulps_from(got, exact) <= 1


def test_us_is_within_one_unit_in_the_last_place(table_program, si):
    headings, got = table(table_program, "--output-units", "us")
    assert headings[2:] == ["T (degF)", "rho (lb/ft^3)", "mu (lb/(ft*h))", "nu (ft^2/h)",
                            "cp (Btu/(lb*degF))", "k (Btu/(h*ft*degF))", "Pr (1)",
                            "alpha (ft^2/h)", "beta (1/degF)"]
    # UDUNITS-2 builds the factor of a unit made with degF from 5/9 rounded to a double, and the
    # factor of cp and k comes out one unit off; the result may then be two.
    for name, factor in US.items():
        allowed = 2 if name in ("cp", "k") else 1
        bad = [v for v, g in zip(si[name], got[name]) if ulps_from(g, Fraction(v) * factor) > allowed]
        assert not bad, f"{name}: {bad[:3]}"
    assert got["Pr"] == si["Pr"]
    # T in degF is a T - b, with a = 1/(5/9 rounded): an offset and an inexact factor, whose
    # difference cancels digits. It holds within two units in the last place of the larger term.
    for T, g in zip(si["T"], got["T"]):
        exact = (Fraction(T) - Fraction("273.15")) / DEG_F + 32
        assert abs(Fraction(g) - exact) <= 2 * Fraction(math.ulp(max(1.8 * T, 459.67))), T


def test_a_preset_with_overrides_and_the_aliases(table_program, si):
    _, got = table(table_program, "--output-units", "us,T=degC,mu=cP")
    _, us = table(table_program, "--output-units", "us")
    _, eng = table(table_program, "--output-units", "engineering")
    assert got["T"] == eng["T"] and got["mu"] == eng["mu"] and got["rho"] == us["rho"]
    # Blanks around the parts and their names are no part of them.
    assert table(table_program, "--output-units", " us , T = degC , mu=cP ")[1] == got
    aliases = {"T=°C": "T=degC", "T=°F": "T=degF", "T=°R": "T=degR", "mu=cP": "mu=mPa*s",
               "nu=cSt": "nu=mm^2/s", "cp=Btu/(lb*°F)": "cp=Btu/(lb*degF)"}
    for alias, spelled in aliases.items():
        assert table(table_program, "--output-units", alias)[1] == table(
            table_program, "--output-units", spelled)[1], alias
    # Btu is the International Table Btu: 1 Btu/(lb*degF) is 4186.8 J/(kg*K) exactly.
    _, btu = table(table_program, "--output-units", "cp=Btu/(lb*degF)")
    assert all(ulps_from(g, Fraction(v) / Fraction("4186.8")) <= 2 for v, g in zip(si["cp"], btu["cp"]))


@pytest.mark.parametrize(
    "asked, message",
    [
        ("mu=kg/m3", '"kg/m3" is not a unit of mu (Dynamic viscosity, SI unit kg/(m*s)); for example mu=mPa*s'),
        ("T=m", '"m" is not a unit of T (Temperature, SI unit K); for example T=degC'),
        ("rho=blarg", 'UDUNITS-2 knows no unit "blarg"; rho (Density, SI unit kg/m^3) may be, '
                      "for example, rho=lb/ft^3"),
        ("viscosity=cP", 'unknown quantity "viscosity"'),
        ("mu=cP,mu=mPa*s", "mu (Dynamic viscosity, SI unit kg/(m*s)) is given twice"),
        ("Pr=%", "Pr (Prandtl number, SI unit 1) has no unit other than 1; only Pr=1"),
        ("metric", 'unknown preset "metric"'),
        ("mu=cP,us", 'the preset "us" may only come first'),
        ("beta=", '"beta=" names no unit for beta (Thermal expansion coefficient, SI unit 1/K); '
                  "for example beta=1/degF"),
    ],
)
def test_refused_units(asked, message):
    program = os.environ.get("CALVORO_TABLE")
    done = subprocess.run([program, "air", "300", "--output-units", asked], capture_output=True, text=True)
    assert done.returncode == 2 and done.stdout == ""
    assert done.stderr.startswith("calvoro-table: --output-units: ") and message in done.stderr
    with pytest.raises(ValueError, match="units: "):
        calvoro.properties("air", 300, units=asked)


def test_si_reads_no_unit_database():
    program = os.environ.get("CALVORO_TABLE")
    env = dict(os.environ, UDUNITS2_XML_PATH="/nonexistent/udunits2.xml")
    assert subprocess.run([program, "air", "300", "--output-units", "si"], env=env,
                          capture_output=True).returncode == 0
    done = subprocess.run([program, "air", "300", "--output-units", "us"], env=env,
                          capture_output=True, text=True)
    assert done.returncode == 2 and "database could not be read" in done.stderr


@pytest.mark.parametrize("units", ["us", "engineering", {"mu": "cP", "T": "degF", "k": "mW/(m*K)"}])
def test_the_module_converts_as_the_table_does(table_program, units):
    asked = units if isinstance(units, str) else ",".join(f"{q}={u}" for q, u in units.items())
    given = [280.0, 300.5, 333.25, 390.0]
    out = table_program("water", *map(repr, given), "--exact", "-f", "csv", "--output-units", asked)
    rows = [line.split(",") for line in out.splitlines()[1:]]
    p = calvoro.properties("water", given, units=units)
    for i, name in enumerate(COLUMNS):
        assert getattr(p, name).tolist() == [float(r[2 + i]) for r in rows], name
    one = calvoro.properties("water", given[1], units=units)
    assert [getattr(one, name) for name in COLUMNS] == [float(v) for v in rows[1][2:]]
    texts = table_program("water", *map(repr, given), "-f", "csv", "--output-units", asked)
    shown = [line.split(",") for line in texts.splitlines()[1:]]
    assert {n: list(p.texts()[n]) for n in COLUMNS} == {
        n: [r[2 + i] for r in shown] for i, n in enumerate(COLUMNS)}

    pandas = pytest.importorskip("pandas")
    frame = calvoro.table("water", given, units=units)
    expected = pandas.read_csv(io.StringIO(out), float_precision="round_trip")
    assert list(frame.columns) == list(expected.columns)
    np.testing.assert_array_equal(frame.to_numpy()[:, 2:].astype(float), expected.to_numpy()[:, 2:].astype(float))


def test_plot_axes_name_the_units():
    import matplotlib

    matplotlib.use("Agg")
    axes = calvoro.plot("air", ["mu", "k"], [300, 350], units={"mu": "cP", "T": "degC"})
    assert [ax.get_ylabel() for ax in axes] == ["Dynamic viscosity μ (cP)", "Thermal conductivity k (W/(m·K))"]
    assert axes[0].get_xlabel() == "Temperature (°C)"
    x, y = axes[0].get_lines()[0].get_data()
    p = calvoro.properties("air", [300, 350], units={"mu": "cP", "T": "degC"})
    assert x.tolist() == p.T.tolist() and y.tolist() == p.mu.tolist()
    matplotlib.pyplot.close("all")


CONTROL = [*range(0x01, 0x20), 0x7F]


@pytest.mark.parametrize("where", ["end", "middle", "start"])
def test_a_control_character_in_a_unit_never_reaches_standard_output(where):
    # UDUNITS-2's scanner echoes a line break to the C library's standard output: no control
    # character may reach it, from the table program or from the module.
    import subprocess
    import sys

    requests = [{"end": f"rho=g/cm3{chr(c)}", "middle": f"rho=g{chr(c)}cm3",
                 "start": f"rho={chr(c)}g/cm3"}[where] for c in CONTROL]
    table = os.environ.get("CALVORO_TABLE")
    for request in requests:
        done = subprocess.run([table, "water", "300", "--output-units", request, "-f", "csv",
                               "--no-header", "--columns", "rho"], capture_output=True)
        assert done.returncode == 2 and done.stdout == b"", request
        assert done.stderr.count(b"\n") == 2 and b"control character" in done.stderr, request
    # The module, in a process of its own, whose standard output is its file descriptor 1.
    script = ("import calvoro, sys\n"
              "for r in sys.argv[1:]:\n"
              "    try:\n"
              "        calvoro.properties('water', 300.0, units={'rho': r[4:]})\n"
              "    except ValueError as e:\n"
              "        assert 'control character' in str(e), e\n"
              "    else:\n"
              "        raise SystemExit('accepted ' + repr(r))\n")
    done = subprocess.run([sys.executable, "-c", script, *requests], capture_output=True)
    assert done.returncode == 0 and done.stdout == b"", done.stderr


SPELLINGS = [
    ("C", "Celsius"), ("celsius", "Celsius"), ("degC", "Celsius"), ("°C", "Celsius"),
    ("DEGC", "Celsius"), ("F", "Fahrenheit"), ("degF", "Fahrenheit"), ("°F", "Fahrenheit"),
    ("K", "Kelvin"), ("kelvin", "Kelvin"), ("R", "Rankine"), ("degR", "Rankine"),
    ("°R", "Rankine"), ("rankine", "Rankine"),
]
# 80 in each unit, in kelvin: the window's conversions, written out.
KELVIN_OF_80 = {"Celsius": 80 + 273.15, "Fahrenheit": (80 - 32) * (5 / 9) + 273.15,
                "Kelvin": 80.0, "Rankine": 80 * 0.555555556}


@pytest.mark.parametrize("spelling, unit", SPELLINGS, ids=[s for s, _ in SPELLINGS])
def test_one_spelling_of_a_unit_is_taken_everywhere(table_program, spelling, unit):
    fluid = "air" if unit in ("Kelvin", "Rankine") else "water"
    given = 300.0 if unit == "Kelvin" else 540.0 if unit == "Rankine" else 80.0
    expected = given if unit == "Kelvin" else given * 0.555555556 if unit == "Rankine" \
        else KELVIN_OF_80[unit]
    assert calvoro.properties(fluid, given, spelling).T == expected
    pandas = pytest.importorskip("pandas")
    assert calvoro.table(fluid, [given], spelling)["T (K)"].tolist() == [expected]
    matplotlib = pytest.importorskip("matplotlib")
    matplotlib.use("Agg")
    ax = calvoro.plot(fluid, "rho", [given], spelling)
    assert ax.get_xlabel() == f"Temperature ({calvoro._core.unit_symbol(unit)})"
    matplotlib.pyplot.close(ax.figure)
    row = table_program(fluid, repr(given), "-u", spelling, "-f", "csv", "--exact").splitlines()[1]
    assert float(row.split(",")[2]) == expected


def test_t_in_the_unit_it_was_given_in_is_the_given_value(table_program):
    # Converted back from kelvin, 68 °F would be 67.99999999999994.
    given = [68.0, 70.5, 100.1]
    assert calvoro.properties("water", given, "F", units="us").T.tolist() == given
    assert calvoro.properties("water", 68.0, "degF", units="us").T == 68.0
    assert list(calvoro.properties("water", given, "F", units="us").texts()["T"]) == [
        "68", "70.5", "100.1"]
    out = table_program("water", "68", "70.5", "100.1", "-u", "f", "--output-units", "us",
                        "-f", "csv", "--exact", "--columns", "T,T_K").splitlines()
    assert out[1:] == ["68,68", "70.5,70.5", "100.1,100.1"]
    # In another unit T is the kelvin value converted, as before.
    p = calvoro.properties("water", 68.0, "F", units="us,T=degC")
    assert abs(p.T - 20) < 1e-12


def test_a_broken_udunits_names_the_package_to_install(tmp_path):
    # A libudunits2.so.0 that is no library, found first: what a half-removed install gives.
    (tmp_path / "libudunits2.so.0").write_bytes(b"")
    env = dict(os.environ, LD_LIBRARY_PATH=str(tmp_path))
    table = subprocess.run([os.environ.get("CALVORO_TABLE", "calvoro-table"), "water", "300",
                            "--output-units", "us"], env=env, capture_output=True, text=True)
    module = subprocess.run([sys.executable, "-c",
                             "import calvoro; calvoro.properties('water', 300.0, units='us')"],
                            env=env, capture_output=True, text=True)
    for done in (table, module):
        assert done.returncode != 0
        assert "UDUNITS-2 could not be loaded (on Debian: apt install libudunits2-0)" in done.stderr
    # SI needs no UDUNITS-2 at all.
    assert subprocess.run([sys.executable, "-c", "import calvoro; calvoro.properties('water', 300.0)"],
                          env=env).returncode == 0
