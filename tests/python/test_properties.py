"""calvoro.properties and calvoro.table against the independent model and calvoro-table."""

import doctest
import io
import math
import pathlib
import re
import sys
import threading
import time

import numpy as np
import pytest

import calvoro
from reference_values import out_of_range

SHORT_NAMES = {
    "Air": "air",
    "Water": "water",
    "Carbon Dioxide": "co2",
    "Argon": "argon",
    "Helium": "helium",
    "Nitrogen": "nitrogen",
    "Ethylene Glycol (pure)": "glycol",
    "Ethylene Glycol(50%)": "glycol50",
    "Ethylene Glycol(30%)": "glycol30",
}
ATTRIBUTES = ["T", "rho", "mu", "nu", "cp", "k", "Pr", "alpha", "beta"]
WATER_REFUSED = out_of_range("273.16", "393.16")


def bits(values):
    return np.asarray(values, dtype=np.float64).view(np.uint64)


def model_rows(model, fluid, unit, given):
    """T and every property of each given temperature, by the model, as arrays."""
    rows = []
    for v in given:
        T = model.TO_KELVIN[unit](float(v))
        r = model.FLUIDS[fluid](T)
        rows.append([T] + [r[p] for p in model.ORDER])
    return {a: np.array([row[i] for row in rows]) for i, a in enumerate(ATTRIBUTES)}


def first_inside(convert, end, below, above):
    """The least v in (below, above] with convert(v) > end, for a rising conversion."""
    while np.nextafter(below, above) < above:
        middle = below + (above - below) / 2
        below, above = (middle, above) if convert(middle) <= end else (below, middle)
    return above


def inside_points(model, fluid, unit, n, seed):
    """n temperatures in `unit` whose kelvin the fluid accepts, and the two closest to the
    interval's ends."""
    low, high = model.INTERVALS[fluid]
    to_k = model.TO_KELVIN[unit]
    first = first_inside(to_k, low, -1000.0, 2000.0)
    last = np.nextafter(first_inside(to_k, np.nextafter(high, 0), -1000.0, 2000.0), -math.inf)
    assert low < to_k(first) < to_k(last) < high
    rng = np.random.default_rng(seed)
    return np.concatenate([rng.uniform(first, last, n), [first, last]])


# Fluids named every way calvoro-table accepts, each with one unit spelled one way.
NAMED = [
    ("Air", "AIR", "Kelvin", "K"),
    ("Water", "water", "Celsius", "c"),
    ("Carbon Dioxide", "Carbon Dioxide", "Fahrenheit", "Fahrenheit"),
    ("Argon", "argon", "Rankine", "r"),
    ("Helium", "helium", "Celsius", "celsius"),
    ("Nitrogen", "Nitrogen", "Fahrenheit", "F"),
    ("Ethylene Glycol (pure)", "glycol", "Kelvin", "kelvin"),
    ("Ethylene Glycol(50%)", "ethylene glycol(50%)", "Rankine", "RANKINE"),
    ("Ethylene Glycol(30%)", "GLYCOL30", "Celsius", "C"),
]


@pytest.mark.parametrize("fluid, name, unit, unit_name", NAMED)
def test_every_double_is_the_models(model, fluid, name, unit, unit_name):
    given = inside_points(model, fluid, unit, 400, seed=len(fluid))
    result = calvoro.properties(name, given, unit_name)
    expected = model_rows(model, fluid, unit, given)
    for a in ATTRIBUTES:
        np.testing.assert_array_equal(bits(getattr(result, a)), bits(expected[a]), err_msg=a)
    assert result.fluid == fluid
    # One temperature at a time takes another path through the binding, to the same doubles.
    for j in (0, len(given) // 2, len(given) - 2, len(given) - 1):
        one = calvoro.properties(name, float(given[j]), unit_name)
        assert [getattr(one, a).hex() for a in ATTRIBUTES] == [
            float(expected[a][j]).hex() for a in ATTRIBUTES
        ]


def test_pinned_values():
    # -342.584 + 164.103 * pow(300, 0.5) - 5.01225 * 300, by hand: a pin that the model and
    # the module cannot drift from together.
    water = calvoro.properties("water", 300.0)
    assert water.rho.hex() == "0x1.f20b4e9e52e12p+9"  # 996.0883367447552
    assert calvoro.properties("air", 26.85, "C").T == 300.0


@pytest.mark.parametrize(
    "fluid, unit, flag",
    [("Air", "Kelvin", "k"), ("Water", "Celsius", "c"), ("Ethylene Glycol(50%)", "Fahrenheit", "f"),
     ("Helium", "Rankine", "r")],
)
def test_agrees_with_the_table_program(model, table_program, fluid, unit, flag):
    given = inside_points(model, fluid, unit, 60, seed=7)
    given = given[given > 0]  # the table program reads a leading minus as an option
    out = table_program(SHORT_NAMES[fluid], *map(repr, map(float, given)), "-u", flag,
                        "-f", "csv", "--exact")
    rows = [line.split(",") for line in out.splitlines()[1:]]
    result = calvoro.properties(SHORT_NAMES[fluid], given, unit)
    for i, a in enumerate(ATTRIBUTES):
        np.testing.assert_array_equal(bits([float(r[2 + i]) for r in rows]),
                                      bits(getattr(result, a)), err_msg=a)


@pytest.mark.parametrize("fluid", ["Air", "Ethylene Glycol (pure)", "Water", "Argon",
                                   "Ethylene Glycol(30%)"])
def test_texts_are_the_windows(model, table_program, fluid):
    # The temperatures where a slip in the formatter shows, and a few ordinary ones.
    given = [T for f, T, _ in model.SHOWN_CASES if f == fluid] + [300.0, 301.25, 350.5]
    out = table_program(SHORT_NAMES[fluid], *map(repr, given), "-f", "csv")
    rows = [line.split(",") for line in out.splitlines()[1:]]
    texts = calvoro.properties(fluid, given).texts()
    for i, a in enumerate(ATTRIBUTES):
        assert list(texts[a]) == [r[2 + i] for r in rows], a
    one = calvoro.properties(fluid, given[0]).texts()
    assert list(one) == ["T", *calvoro.property_keys()]
    assert {a: one[a] for a in ATTRIBUTES} == {a: rows[0][2 + i] for i, a in enumerate(ATTRIBUTES)}


def test_fluids(model):
    listed = calvoro.fluids()
    assert [(f.name, f.short_name, f.low, f.high) for f in listed] == [
        (name, SHORT_NAMES[name], *model.INTERVALS[name]) for name in model.FLUIDS
    ]
    assert all(type(f.low) is float for f in listed)


grid = np.linspace(280.0, 390.0, 24)


@pytest.mark.parametrize(
    "given, shape",
    [
        (np.array(300.0), ()),  # a 0-d array gives 0-d arrays, as its type says
        (np.float32(300.5), None),
        (300, None),
        ([300.0, 310.0], (2,)),
        ((300.0, 310.0), (2,)),
        ([[300, 310], [320, 330]], (2, 2)),
        (grid.reshape(4, 6), (4, 6)),
        (grid.reshape(4, 6)[:, ::2], (4, 3)),  # strided
        (grid.reshape(4, 6).T, (6, 4)),  # Fortran order
        (grid.reshape(2, 3, 4)[::-1, :, 1:], (2, 3, 3)),
        (np.empty(0), (0,)),
        (np.empty((3, 0)), (3, 0)),
    ],
)
def test_shapes(given, shape):
    result = calvoro.properties("water", given)
    flat = np.ravel(np.asarray(given, dtype=np.float64))
    singles = [calvoro.properties("water", float(v)) for v in flat]
    for a in ATTRIBUTES:
        value = getattr(result, a)
        if shape is None:
            assert type(value) is float
            value = np.array([value])
        else:
            assert value.shape == shape and value.dtype == np.float64
            assert value.flags.c_contiguous
        np.testing.assert_array_equal(bits(np.ravel(value)), bits([getattr(s, a) for s in singles]))
    texts = result.texts()
    if shape is not None:
        assert all(t.shape == shape for t in texts.values())


@pytest.mark.parametrize(
    "dtype, values",
    [
        (np.int16, [280, 300]),
        (np.int32, [280, 300]),
        (np.int64, [280, 300]),
        (np.uint16, [280, 300]),
        (np.uint64, [280, 300]),
        (np.float16, [280.25, 300.5]),
        (np.float32, [280.1, 300.7]),
        (">f8", [280.1, 300.7]),
        (np.longdouble, [280.1, 300.7]),
    ],
)
def test_any_real_dtype(model, dtype, values):
    given = np.array(values, dtype=dtype)
    result = calvoro.properties("air", given)
    expected = model_rows(model, "Air", "Kelvin", [float(v) for v in given])
    for a in ATTRIBUTES:
        np.testing.assert_array_equal(bits(getattr(result, a)), bits(expected[a]), err_msg=a)


@pytest.mark.parametrize(
    "args, kwargs, error, message",
    [
        (("watr", 300), {}, ValueError, "unknown fluid 'watr', did you mean 'water'?"),
        (("steam", 300), {}, ValueError, "'nitrogen', 'glycol', 'glycol50', 'glycol30'"),
        ((7, 300), {}, TypeError, "fluid must be a name"),
        (("water", 300, "X"), {}, ValueError, "unknown unit 'X'. Valid: 'K', 'C', 'F', 'R'"),
        (("water", 300, "Celcius"), {}, ValueError, "'Celcius', did you mean 'celsius'? Valid:"),
        (("water", 300, "dgr"), {}, ValueError, "'dgr', did you mean 'degr'? Valid:"),
        (("water", 300, None), {}, ValueError, "unknown unit None"),
        (("water", 300), {"out_of_range": "clip"}, ValueError, "'raise' or 'nan', not 'clip'"),
        (("water", "300"), {}, TypeError, "not str"),
        (("water", b"300"), {}, TypeError, "not bytes"),
        (("water", None), {}, TypeError, "real number"),
        (("water", True), {}, TypeError, "not bool"),
        (("water", 300 + 0j), {}, TypeError, "real number"),
        (("water", [300, "310"]), {}, TypeError, "dtype <U"),
        (("water", [300, None]), {}, TypeError, "dtype object"),
        (("water", np.array([True])), {}, TypeError, "dtype bool"),
        (("water", object()), {}, TypeError, "real number"),
        (("water", 250), {}, ValueError, WATER_REFUSED + " Refused: 250 Kelvin."),
        (("water", 273.16), {}, ValueError, "Refused: 273.16 Kelvin."),
        (("water", 393.16), {}, ValueError, "Refused: 393.16 Kelvin."),
        (("water", -0.01, "C"), {}, ValueError, "Refused: -0.01 Celsius."),
        (("water", math.nan), {}, ValueError, "Refused: nan Kelvin."),
        (("water", 10**400), {}, ValueError, "Refused: inf Kelvin."),
        (("water", [300, 310, 400]), {}, ValueError, WATER_REFUSED + " Refused: 400 Kelvin at index 2."),
        (("water", [[300, 310], [math.inf, 250]]), {}, ValueError, "Refused: inf Kelvin at index (1, 0)."),
        (("water", np.float32([300, 200.5])), {}, ValueError, "Refused: 200.5 Kelvin at index 1."),
        (("water",), {}, TypeError, "properties() missing required argument 'temperature'"),
        ((), {"temperature": 300}, TypeError, "missing required argument 'fluid'"),
        (("water", 300, "K", "raise"), {}, TypeError,
         "properties() takes from 2 to 3 positional arguments but 4 were given"),
        (("water", 300), {"colour": 1}, TypeError, "got an unexpected keyword argument 'colour'"),
        (("water", 300), {"fluid": "air"}, TypeError, "got multiple values for argument 'fluid'"),
    ],
)
def test_errors(args, kwargs, error, message):
    with pytest.raises(error) as caught:
        calvoro.properties(*args, **kwargs)
    assert message in str(caught.value)


def test_arguments_bind_by_position_or_by_name():
    by_position = calvoro.properties("air", [300.0, 310.0], "C", out_of_range="nan")
    by_name = calvoro.properties(unit="C", temperature=[300.0, 310.0], out_of_range="nan",
                                 fluid="air", units=None, out=None)
    assert by_name.fluid == by_position.fluid and by_name.unit == by_position.unit
    for a in ATTRIBUTES:
        np.testing.assert_array_equal(bits(getattr(by_name, a)), bits(getattr(by_position, a)))
    # The defaults: kelvin, refusing, SI.
    assert calvoro.properties("air", 300.0) == calvoro.properties("air", 300.0, "K",
                                                                  out_of_range="raise", units=None)


def test_just_inside_the_ends_is_computed():
    low, high = 273.16, 393.16
    result = calvoro.properties("water", [np.nextafter(low, 500), np.nextafter(high, 0)])
    assert not np.isnan(result.rho).any()


def test_nan_mode_refuses_only_the_points_outside(model):
    given = np.array([[250.0, 300.0, math.nan], [math.inf, 350.0, 393.16]])
    result = calvoro.properties("water", given, out_of_range="nan")
    inside = np.array([[False, True, False], [False, True, False]])
    np.testing.assert_array_equal(result.T, given)
    texts = result.texts()
    for a in ATTRIBUTES[1:]:
        value = getattr(result, a)
        assert np.isnan(value[~inside]).all(), a
        assert (texts[a][~inside] == "").all(), a
        np.testing.assert_array_equal(value[inside], [model.FLUIDS["Water"](T)[a] for T in (300.0, 350.0)])
    one = calvoro.properties("water", 250, out_of_range="nan")
    assert one.T == 250.0 and math.isnan(one.Pr) and one.texts()["Pr"] == ""


@pytest.fixture
def one_thread():
    previous = calvoro.get_num_threads()
    calvoro.set_num_threads(1)
    yield
    calvoro.set_num_threads(previous)


def test_two_threads_compute_at_once(one_thread):
    # The caller's own threads, each call on one: the interpreter's lock is not held. Another
    # thread counts in Python while a call computes; it can count only if the call has let go
    # of the lock, however busy the machine is, where two calls timed against one are not.
    given = np.linspace(280.0, 390.0, 1_000_000)
    alone = calvoro.properties("water", given)
    mine, other = calvoro.properties("water", given), calvoro.properties("water", given)
    counted = 0
    stop = threading.Event()

    def count():
        nonlocal counted
        while not stop.is_set():
            counted += 1

    previous = sys.getswitchinterval()
    # No hand-over of the lock forced while this thread runs Python: the counter can only
    # move while the call itself has released it.
    sys.setswitchinterval(0.1)
    counter = threading.Thread(target=count)
    try:
        counter.start()
        time.sleep(0.01)  # the counter runs; this thread then takes the lock back for a while
        # On a loaded machine one call of a few milliseconds may end before the counter is
        # scheduled: calls are repeated until it has counted, for as long as a loaded machine
        # may take to schedule it, and only their time is counted.
        during = 0
        deadline = time.monotonic() + 120
        while during <= 1000 and time.monotonic() < deadline:
            before = counted
            calvoro.properties("water", given, out=mine)
            during += counted - before
    finally:
        stop.set()
        counter.join()
        sys.setswitchinterval(previous)
    assert during > 1000, f"the other thread counted {during} times during the call"

    # Two calls at once, each into its own result, give the doubles of one.
    thread = threading.Thread(target=lambda: calvoro.properties("water", given, out=other))
    thread.start()
    calvoro.properties("water", given, out=mine)
    thread.join()
    for p in (mine, other):
        for a in ATTRIBUTES:
            np.testing.assert_array_equal(bits(getattr(p, a)), bits(getattr(alone, a)))


def test_table_is_the_table_programs(table_program):
    pandas = pytest.importorskip("pandas")
    given = [280.0, 300.5, 333.25, 390.0]
    frame = calvoro.table("all", given)
    out = table_program("all", *map(repr, given), "-f", "csv", "--exact")
    expected = pandas.read_csv(io.StringIO(out), float_precision="round_trip")
    assert list(frame.columns) == list(expected.columns)
    assert list(frame["fluid"]) == list(expected["fluid"])
    for column in frame.columns[1:]:
        np.testing.assert_array_equal(bits(frame[column]), bits(expected[column]), err_msg=column)

    two = calvoro.table(["glycol30", "Air"], np.array([[30, 31]]), "C")
    assert list(two["fluid"]) == ["Ethylene Glycol(30%)"] * 2 + ["Air"] * 2
    assert list(two.columns[:3]) == ["fluid", "T given", "T (K)"]
    assert len(calvoro.table("co2", [])) == 0


def test_table_refuses_as_properties_does_naming_the_fluid_of_several():
    pytest.importorskip("pandas")
    # Air takes 450 K; water refuses it, and says so first, before the window's sentence.
    with pytest.raises(ValueError) as refused:
        calvoro.table(["air", "water"], [300, 450])
    assert str(refused.value) == "Water: " + WATER_REFUSED + " Refused: 450 Kelvin at index 1."
    with pytest.raises(ValueError) as refused:
        calvoro.table("water", [300, 450])
    assert str(refused.value) == WATER_REFUSED + " Refused: 450 Kelvin at index 1."
    # What is wrong for every fluid is said once, of none.
    with pytest.raises(ValueError, match=r"^unknown unit 'X'\."):
        calvoro.table(["air", "water"], [300], "X")


def test_table_without_pandas(monkeypatch):
    monkeypatch.setitem(sys.modules, "pandas", None)
    with pytest.raises(ImportError, match="calvoro.table needs pandas"):
        calvoro.table("air", [300])


def test_documented_examples_hold():
    # Each example imports what it uses, as a reader pasting it would.
    finder, runner = doctest.DocTestFinder(), doctest.DocTestRunner()
    for documented in (calvoro, calvoro.properties, calvoro.Properties, calvoro.table,
                       calvoro.plot):
        for test in finder.find(documented, "calvoro", globs={}):
            runner.run(test)
    assert runner.failures == 0 and runner.tries >= 11


@pytest.mark.parametrize(
    "function, parameters",
    [
        (calvoro.properties,
         "fluid, temperature, unit='K', *, out_of_range='raise', units=None, only=None, out=None"),
        (calvoro.fluids, ""),
        (calvoro.table, "fluids, temperatures, unit='K', units=None, *, out_of_range='raise'"),
        (calvoro.plot, "fluids, properties, temperatures=None, unit='K', *, ax=None, "
                       "log_y=False, units=None"),
        (calvoro.set_num_threads, "n"),
        (calvoro.get_num_threads, ""),
        (calvoro.property_keys, ""),
    ],
)
def test_signatures_are_there_for_notebooks(function, parameters):
    import inspect

    shown = inspect.signature(function).replace(return_annotation=inspect.Signature.empty)
    bare = shown.replace(parameters=[p.replace(annotation=inspect.Parameter.empty)
                                     for p in shown.parameters.values()])
    assert str(bare) == f"({parameters})"


def test_dir_shows_the_api_alone():
    assert dir(calvoro) == sorted([*calvoro.__all__, "__version__"])
    functions = [name for name in calvoro.__all__ if not isinstance(getattr(calvoro, name), type)]
    assert sorted(functions) == ["fluids", "get_num_threads", "plot", "properties",
                                 "property_keys", "set_num_threads", "table"]


def test_the_type_stubs_name_what_the_module_has():
    # The stubs are written by hand: they must name T and every property of the catalogue, in
    # order, every property of a result, and every function of the binding.
    import ast
    import inspect

    from calvoro import _core, _result

    def stub(module):
        name = module.__name__.rpartition(".")[2] + ".pyi"
        return ast.parse(pathlib.Path(module.__file__).with_name(name).read_text())

    result = next(node for node in stub(_result).body
                  if isinstance(node, ast.ClassDef) and node.name == "Properties")
    attributes = [node.name for node in result.body
                  if isinstance(node, ast.FunctionDef) and any(
                      isinstance(d, ast.Name) and d.id == "property" for d in node.decorator_list)]
    keys = ["T", *calvoro.property_keys()]
    assert attributes[:len(keys)] == keys
    assert set(attributes) == {name for name in dir(calvoro.Properties) if not name.startswith("_")
                               and isinstance(inspect.getattr_static(calvoro.Properties, name),
                                              property)}
    functions = {node.name for node in stub(_core).body if isinstance(node, ast.FunctionDef)}
    assert functions == {name for name in dir(_core) if callable(getattr(_core, name))
                         and not inspect.isclass(getattr(_core, name))}


def test_refused_points_keep_their_temperature_text():
    # As the scalar path and the table do: T is known at a refused point, the properties not.
    texts = calvoro.properties("water", [250.0, 300.0], out_of_range="nan").texts()
    assert list(texts["T"]) == ["250", "300"]
    assert list(texts["rho"]) == ["", "996.0883367"]


def test_table_takes_all_in_any_case():
    pytest.importorskip("pandas")
    frame = calvoro.table("All", [300.0])
    assert list(frame.iloc[:, 0]) == [f.name for f in calvoro.fluids()]


@pytest.mark.parametrize("out_of_range, flag", [("nan", "empty"), ("skip", "skip")])
def test_table_leaves_points_outside_as_the_table_program_does(table_program, out_of_range,
                                                                flag):
    pandas = pytest.importorskip("pandas")
    given = [250.0, 300.0, 350.0, 450.0]
    frame = calvoro.table("water,air", given, out_of_range=out_of_range)
    assert frame.equals(calvoro.table(["water", "air"], given, out_of_range=out_of_range))
    csv = table_program("water,air", *map(repr, given), "--out-of-range", flag, "-f", "csv",
                        "--exact")
    expected = pandas.read_csv(io.StringIO(csv), float_precision="round_trip")
    assert list(frame.iloc[:, 0]) == list(expected.iloc[:, 0])
    np.testing.assert_array_equal(frame.to_numpy()[:, 1:].astype(float),
                                  expected.to_numpy()[:, 1:].astype(float))
    with pytest.raises(ValueError, match="out_of_range must be"):
        calvoro.table("air", given, out_of_range="empty")


@pytest.mark.parametrize("given", [300.0, np.linspace(280.0, 390.0, 7).reshape(7, 1),
                                   np.ma.masked_greater([300.0, 450.0, 350.0], 400.0)],
                         ids=["one", "array", "masked"])
@pytest.mark.parametrize("only, keys", [(["mu", "rho"], ["T", "rho", "mu"]),
                                        ("Pr, beta", ["T", "Pr", "beta"]),
                                        ([], ["T"]), (["T", "k"], ["T", "k"])])
def test_only_computes_and_returns_what_it_names(given, only, keys):
    unit = "C" if np.ndim(given) == 1 else "K"
    whole = calvoro.properties("water", np.ma.asarray(given) - 273.15 if unit == "C" else given,
                               unit, units="us")
    part = calvoro.properties("water", np.ma.asarray(given) - 273.15 if unit == "C" else given,
                              unit, units="us", only=only)
    assert list(part) == keys  # T first, then in the window's order
    assert all((bits(np.ma.getdata(part[key])) == bits(np.ma.getdata(whole[key]))).all()
               and (np.ma.getmaskarray(part[key]) == np.ma.getmaskarray(whole[key])).all()
               for key in keys)
    assert part.units == {key: whole.units[key] for key in keys}
    assert {key: np.asarray(t).tolist() for key, t in part.texts().items()} == \
        {key: np.asarray(t).tolist() for key, t in whole.texts().items() if key in keys}
    left_out = next(key for key in ATTRIBUTES if key not in keys)
    with pytest.raises(AttributeError, match=f"{left_out} was not computed"):
        getattr(part, left_out)


def test_only_refuses_what_it_cannot_name_and_out_must_match_it():
    T = np.linspace(280.0, 390.0, 5)
    for only, error, message in [(["RHO"], ValueError, "'RHO', did you mean 'rho'? The keys are T, rho"),
                                 (["rho", "rho"], ValueError, "'rho' is given twice"),
                                 ("viscosity", ValueError, "unknown quantity 'viscosity'. The keys"),
                                 (3, TypeError, "only= takes keys")]:
        with pytest.raises(error, match=re.escape(message)):
            calvoro.properties("water", T, only=only)
    earlier = calvoro.properties("water", T, only=["rho"])
    assert calvoro.properties("air", T, only=["rho"], out=earlier) is earlier
    assert (bits(earlier.rho) == bits(calvoro.properties("air", T).rho)).all()
    with pytest.raises(ValueError, match="out= holds other quantities than only= asks for"):
        calvoro.properties("water", T, out=earlier)
    # The refused point is found whatever is asked for.
    with pytest.raises(ValueError, match="Refused: 400 Kelvin at index 1"):
        calvoro.properties("water", [300.0, 400.0], only=[])
