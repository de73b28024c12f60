"""calvoro.plot and calvoro-plot: the plotted doubles are the module's, and the files are real."""

import os
import pathlib
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import matplotlib
import numpy as np
import pytest

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

import calvoro  # noqa: E402
from reference_values import out_of_range  # noqa: E402

WATER_REFUSED = out_of_range("273.16", "393.16")

PLOT = pathlib.Path(os.environ.get("CALVORO_PLOT", pathlib.Path(__file__).parents[2] / "build" / "calvoro-plot"))


@pytest.fixture(autouse=True)
def close_figures(monkeypatch):
    monkeypatch.setattr(plt, "show", lambda *a, **k: pytest.fail("plot() called show()"))
    yield
    plt.close("all")


def test_each_line_is_the_modules_doubles_where_the_fluid_accepts_them():
    given = np.arange(250.0, 451.0, 5.0)
    ax = calvoro.plot(["water", "air"], "mu", given)
    lines = ax.get_lines()
    assert [line.get_label() for line in lines] == ["Water", "Air"]
    for line, fluid, (low, high) in zip(lines, ["water", "air"], [(273.16, 393.16), (200, 500)]):
        x, y = line.get_xdata(), line.get_ydata()
        inside = given[(given > low) & (given < high)]
        np.testing.assert_array_equal(x, inside)
        assert y.tobytes() == calvoro.properties(fluid, inside).mu.tobytes()


def test_default_points_span_each_fluids_own_interval():
    ax = calvoro.plot("all", "rho", unit="C")
    for line, fluid in zip(ax.get_lines(), calvoro.fluids()):
        x = line.get_xdata()
        assert len(x) == 200 and np.all(np.diff(x) > 0)
        T = calvoro.properties(fluid.short_name, x, "C").T  # raises if one is outside
        span = fluid.high - fluid.low
        assert T[0] - fluid.low < 1e-5 * span and fluid.high - T[-1] < 1e-5 * span


@pytest.mark.parametrize(
    "properties, unit, units, x_label, y_labels",
    [
        ("mu", "C", None, "Temperature (°C)", ["Dynamic viscosity μ (kg/(m·s))"]),
        ("Pr", "kelvin", None, "Temperature (K)", ["Prandtl number Pr (1)"]),
        (["cp"], "f", None, "Temperature (°F)", ["Specific heat cₚ (J/(kg·K))"]),
        ("rho,beta", "R", None, "Temperature (°R)", ["Density ρ (kg/m³)", "Thermal expansion coefficient β (1/K)"]),
        ("rho,mu,nu,cp,k,Pr,alpha,beta", "K", None, "Temperature (K)", None),
        ("rho,cp,k,beta", "F", "us", "Temperature (°F)",
         ["Density ρ (lb/ft³)", "Specific heat cₚ (Btu/(lb·°F))",
          "Thermal conductivity k (Btu/(h·ft·°F))", "Thermal expansion coefficient β (1/°F)"]),
        ("mu,nu", "C", "engineering", "Temperature (°C)",
         ["Dynamic viscosity μ (mPa·s)", "Kinematic viscosity ν (mm²/s)"]),
        ("alpha", "K", {"alpha": "cm2/s", "T": "degR"}, "Temperature (°R)",
         ["Thermal diffusivity α (cm²/s)"]),
    ],
)
def test_labels_and_panels(properties, unit, units, x_label, y_labels):
    result = calvoro.plot("glycol30", properties, unit=unit, units=units)
    axes = result if isinstance(result, list) else [result]
    assert isinstance(result, list) == (not isinstance(properties, str) or "," in properties)
    names = properties if isinstance(properties, list) else properties.split(",")
    assert len(axes) == len(names) and len({ax.figure for ax in axes}) == 1
    assert all(ax.get_xlabel() == x_label for ax in axes)
    if y_labels:
        assert [ax.get_ylabel() for ax in axes] == y_labels
    for ax, name in zip(axes, names):
        x, y = ax.get_lines()[0].get_data()
        if units is None:
            assert y.tobytes() == getattr(calvoro.properties("glycol30", x, unit), name).tobytes()


def test_draws_into_the_callers_axes():
    figure, (left, right) = plt.subplots(1, 2)
    axes = calvoro.plot("helium", ["k", "alpha"], [250, 300, 350], ax=[left, right], log_y=True)
    assert axes == [left, right] and left.get_yscale() == "log"
    assert len(plt.get_fignums()) == 1

    figure, grid = plt.subplots(2, 2)
    axes = calvoro.plot("air", ["rho", "mu", "k", "Pr"], ax=grid)
    assert axes == list(grid.flat) and grid[1, 0].get_ylabel().startswith("Thermal conductivity")
    with pytest.raises(ValueError, match="ax holds 4 Axes for 3 properties"):
        calvoro.plot("air", "rho,mu,k", ax=grid)


@pytest.mark.parametrize(
    "args, kwargs, message",
    [
        (("water", "mu", [250, 400]), {}, f"Water: {WATER_REFUSED} Refused: 250 Kelvin."),
        (("water", "viscosity"), {}, "unknown property 'viscosity'"),
        (("steam", "mu"), {}, "unknown fluid 'steam'"),
        (("water", "mu"), {"unit": "X"}, "unknown unit 'X'"),
        (("water", "mu", []), {}, "no temperature given"),
    ],
)
def test_refusals(args, kwargs, message):
    with pytest.raises(ValueError) as caught:
        calvoro.plot(*args, **kwargs)
    assert message in str(caught.value)


def run(*args, cwd=None):
    return subprocess.run([str(PLOT), *map(str, args)], capture_output=True, text=True, cwd=cwd)


def test_the_command_writes_each_format(tmp_path):
    png, svg, pdf = tmp_path / "mu.png", tmp_path / "pr.svg", tmp_path / "two.pdf"
    env_backend = dict(os.environ, MPLBACKEND="TkAgg", DISPLAY="")  # not a backend it may use
    for args in (
        ["water,glycol50", "mu", "--unit", "c", "--from", "0", "--to", "100", "--points", "51",
         "--log-y", "-o", png],
        ["air", "Pr", "--from", "250", "--to", "450", "--step", "2.5", "-o", svg],
        ["nitrogen", "rho,cp", "-o", pdf],
    ):
        done = subprocess.run([str(PLOT), *map(str, args)], capture_output=True, text=True,
                              env=env_backend)
        assert (done.returncode, done.stderr) == (0, "")

    data = png.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    assert struct.unpack(">II", data[16:24]) == (640, 480)

    texts = {"".join(e.itertext()) for e in ElementTree.parse(svg).iter("{http://www.w3.org/2000/svg}text")}
    assert {"Temperature (K)", "Prandtl number Pr (1)", "Air"} <= texts

    page = subprocess.run(["pdftoppm", "-png", "-r", "20", "-f", "1", "-l", "1", pdf, tmp_path / "page"],
                          capture_output=True)
    assert page.returncode == 0 and (tmp_path / "page-1.png").read_bytes()[:4] == b"\x89PNG"
    assert oct(pdf.stat().st_mode & 0o777) == oct(0o666 & ~current_umask())
    assert sorted(p.name for p in tmp_path.iterdir() if p.name.startswith(".")) == []


def current_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


@pytest.mark.parametrize(
    "args, status, message",
    [
        (["water", "viscosity", "-o", "x.png"], 2, "unknown property 'viscosity'"),
        (["water", "mu"], 2, "the following arguments are required: -o/--output"),
        (["water", "mu", "-o", "x.gif"], 2, "does not end in .png, .svg or .pdf"),
        (["steam", "mu", "-o", "x.png"], 2, "unknown fluid 'steam'"),
        (["water", "mu", "--unit", "x", "-o", "x.png"], 2, "unknown unit 'x'"),
        (["water", "mu", "--from", "280", "-o", "x.png"], 2, "needs both --from and --to"),
        (["water", "mu", "--from", "a", "--to", "300", "--step", "1", "-o", "x.png"], 2, "--from 'a': Temperature is not a number"),
        (["water", "mu", "--from", "280", "--to", "300", "--step", "0", "-o", "x.png"], 2, "--step is 0: it must lead from --from to --to"),
            (["water", "mu", "--from", "300", "--to", "280", "--step", "1", "-o", "x.png"], 2, "--step"),
        (["water", "mu", "--from", "0", "--to", "1", "--step", "1e-9", "-o", "x.png"], 2, "more than the 10000000"),
        (["water,air", "mu", "--from", "400", "--to", "450", "--step", "10", "-o", "x.png"], 1,
         f"Water: {WATER_REFUSED} Refused: 400 Kelvin."),
        (["water", "mu", "-o", "missing/x.png"], 3, "cannot write 'missing/x.png': No such file or directory"),
        (["water", "mu", "-o", "."], 2, "does not end in"),
        (["water", "mu", "-o", "folder.png"], 3, "cannot write 'folder.png'"),
    ],
)
def test_command_errors(tmp_path, args, status, message):
    (tmp_path / "folder.png").mkdir()
    done = run(*args, cwd=tmp_path)
    assert done.returncode == status, done.stderr
    assert done.stderr.count("\n") == 1 and message in done.stderr, done.stderr
    assert done.stdout == ""
    assert sorted(p.name for p in tmp_path.iterdir()) == ["folder.png"]


def test_help_and_version():
    done = run("--help")
    assert done.returncode == 0 and "Examples:" in done.stdout and "calvoro-plot water" in done.stdout
    assert run("--version").stdout == f"calvoro-plot {calvoro.__version__}\n"


@pytest.mark.parametrize("range_args", [
    ["--from", "273.2", "--to", "393.1", "--points", "7"],
    ["--from", "400", "--to", "300", "--step", "-50"],
    ["--from", "-0.3", "--to", "0.3", "--step", "0.1"],
    ["--from", "250", "--to", "450", "--step", "50"],
    ["--from", "1e2", "--to", "3.5e2", "--step", "12.5"],
    ["--from", "499.9", "--to", "200.1", "--points", "13"],
    ["--from", "250", "--to", "449", "--step", "50"],
], ids=lambda args: " ".join(args))
def test_range_points_are_the_table_programs(table_program, range_args):
    from calvoro import _plot_command

    drawn = _plot_command.range_points(
        _plot_command.parser().parse_args(["air", "rho", *range_args, "-o", "x.png"]))
    rows = table_program("air", *range_args, "--out-of-range", "empty", "-f", "csv",
                         "--no-header", "--columns", "T").split()
    assert [float(text) for text in rows] == drawn


def test_the_command_draws_every_point_of_its_range():
    from calvoro import _plot_command, _plotting

    args = _plot_command.parser().parse_args(
        ["air", "rho", "--from", "250", "--to", "450", "--step", "50", "-o", "x.png"])
    [(fluid, x, values, inside)] = _plotting.lines(["air"], _plot_command.range_points(args))
    assert list(x) == [250, 300, 350, 400, 450]


def test_an_extension_in_capitals_is_its_format(tmp_path):
    done = run("water", "mu", "-o", "plot.PNG", cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    assert (tmp_path / "plot.PNG").read_bytes()[1:4] == b"PNG"


def test_up_to_three_panels_stand_in_one_column():
    axes = calvoro.plot("air", ["rho", "mu", "k"])
    assert len(axes) == 3 and len(axes[0].figure.axes) == 3
    lefts = {round(ax.get_position().x0, 6) for ax in axes}
    assert len(lefts) == 1
    assert len({round(ax.get_position().x0, 6) for ax in calvoro.plot("air", ["rho", "mu", "k",
                                                                          "cp"])}) == 2


def test_without_matplotlib_the_module_works_and_the_plots_say_what_is_missing(tmp_path):
    # matplotlib and pandas are recommended, not required: with both unimportable, import
    # calvoro computes, and the plot command names the package it needs.
    for missing in ("matplotlib", "pandas"):
        (tmp_path / missing).mkdir()
        (tmp_path / missing / "__init__.py").write_text(f"raise ImportError('no {missing}')\n")
    env = dict(os.environ, PYTHONPATH=f"{tmp_path}:{os.environ.get('PYTHONPATH', '')}")
    done = subprocess.run([sys.executable, "-c",
                           "import calvoro; print(calvoro.properties('water', 300.0).rho)"],
                          capture_output=True, text=True, env=env)
    assert done.stdout == "996.0883367447552\n", done.stderr
    done = subprocess.run([str(PLOT), "water", "mu", "-o", str(tmp_path / "x.png")],
                          capture_output=True, text=True, env=env)
    assert done.returncode == 2 and not (tmp_path / "x.png").exists()
    assert done.stderr == ("calvoro-plot: matplotlib is not installed, and the plots need it "
                           "(on Debian: apt install python3-matplotlib)\n")
