"""A result as data: pickled, iterated, made a dict or a DataFrame; masked and dask arrays."""

import collections.abc
import concurrent.futures
import math
import pickle

import numpy as np
import pytest

import calvoro

KEYS = ["T", *calvoro.property_keys()]


def bits(values):
    return np.asarray(values, dtype=np.float64).view(np.uint64)


def same(a, b):
    """The same doubles, NaN included, in the same shape."""
    return np.shape(a) == np.shape(b) and (bits(a) == bits(b)).all()


def water_at(points):
    return calvoro.properties("water", points)


def test_results_travel_back_from_a_process_pool():
    given = np.linspace(280.0, 390.0, 7).reshape(7, 1)
    with concurrent.futures.ProcessPoolExecutor(2) as pool:
        results = list(pool.map(water_at, [given, 300.0]))
    here = [water_at(given), water_at(300.0)]
    for there, mine in zip(results, here):
        assert type(there) is calvoro.Properties
        assert (there.fluid, there.unit, there.units) == (mine.fluid, mine.unit, mine.units)
        assert all(same(there[key], mine[key]) for key in KEYS)
        assert ({key: np.asarray(text).tolist() for key, text in there.texts().items()}
                == {key: np.asarray(text).tolist() for key, text in mine.texts().items()})

    converted = calvoro.properties("air", [30.0], "C", units="us")
    again = pickle.loads(pickle.dumps(converted))
    assert again.units == converted.units and again.unit == "Celsius"
    assert repr(again) == repr(converted)


def test_a_result_is_a_mapping_of_its_quantities_in_the_windows_order():
    p = calvoro.properties("air", [300.0, 350.0, 400.0])
    assert isinstance(p, collections.abc.Mapping)
    assert list(p) == KEYS and list(p.keys()) == KEYS and len(p) == len(KEYS)
    assert all(p[key] is getattr(p, key) for key in p)  # for k in p: p[k], as for any mapping
    assert [key for key, _ in p.items()] == KEYS
    for plain in (dict(p), {**p}, p.asdict()):
        assert type(plain) is dict and list(plain) == KEYS
        assert all(plain[key] is p[key] for key in KEYS)

    pandas = pytest.importorskip("pandas")
    frame = pandas.DataFrame(p)
    assert list(frame.columns) == KEYS and len(frame) == 3
    assert all(same(frame[key], p[key]) for key in KEYS)
    row = pandas.DataFrame([calvoro.properties("air", 300.0)])
    assert list(row.columns) == KEYS and row["rho"][0] == calvoro.properties("air", 300.0).rho


def test_results_are_equal_when_they_hold_the_same_doubles():
    T = [300.0, 350.0, math.nan]
    p = calvoro.properties("air", T, out_of_range="nan")
    assert p == calvoro.properties("air", T, out_of_range="nan")  # NaN where NaN is
    assert not p != calvoro.properties("air", T, out_of_range="nan")
    assert p == pickle.loads(pickle.dumps(p))
    assert p == p.asdict() and p.asdict() == p  # a plain mapping of the same values
    for other in (calvoro.properties("air", [300.0, 350.0, 400.0]),  # another value
                  calvoro.properties("nitrogen", T, out_of_range="nan"),  # another fluid
                  calvoro.properties("air", np.array(T) - 273.15, "C", out_of_range="nan"),
                  calvoro.properties("air", [T], out_of_range="nan"),  # another shape
                  calvoro.properties("air", np.ma.masked_invalid(T))):  # masked there
        assert p != other and not p == other
    assert calvoro.properties("water", 300.0) == calvoro.properties("water", 300.0)
    assert p != "air" and p != 1.0


@pytest.mark.parametrize("change", [
    lambda p: p.__setitem__("rho", 1.0),
    lambda p: p.__delitem__("rho"),
    lambda p: p.update(rho=1.0),
    lambda p: p.pop("rho"),
    lambda p: p.clear(),
    lambda p: p.setdefault("x", 1),
    lambda p: p.popitem(),
])
def test_a_result_is_read_only(change):
    p = calvoro.properties("water", 300.0)
    with pytest.raises(TypeError, match="read-only"):
        change(p)
    assert list(p.asdict()) == KEYS and p.rho == 996.0883367447552


def test_repr_says_what_the_values_are():
    one = repr(calvoro.properties("water", 300.0, units={"mu": "mPa*s"}))
    assert one.startswith("<calvoro.Properties of Water, given in K: T=300.0 K, ")
    assert "rho=996.0883367447552 kg/m^3" in one and "mu=0.8328339664507656 mPa*s" in one
    many = repr(calvoro.properties("glycol50", np.full((2, 3), 20.0), "C", units="us"))
    assert many == ("<calvoro.Properties of Ethylene Glycol(50%), shape (2, 3), given in °C: "
                    "T in degF, rho in lb/ft^3, mu in lb/(ft*h), nu in ft^2/h, "
                    "cp in Btu/(lb*degF), k in Btu/(h*ft*degF), Pr in 1, alpha in ft^2/h, "
                    "beta in 1/degF>")


@pytest.mark.parametrize("out_of_range", ["raise", "nan"])
def test_masked_points_are_neither_computed_nor_refused(out_of_range):
    data = np.array([[300.0, 450.0, 310.0], [math.nan, 350.0, -5.0]])
    mask = np.array([[False, True, False], [True, False, True]])
    given = np.ma.MaskedArray(data, mask=mask)
    p = calvoro.properties("water", given, out_of_range=out_of_range)
    plain = calvoro.properties("water", data[~mask])
    texts = p.texts()
    for key in KEYS:
        value = p[key]
        assert isinstance(value, np.ma.MaskedArray) and value.shape == data.shape, key
        assert (np.ma.getmaskarray(value) == mask).all(), key
        assert same(value.compressed(), plain[key]), key
        assert (np.ma.getmaskarray(texts[key]) == mask).all()
        assert texts[key].compressed().tolist() == plain.texts()[key].tolist()

    # What the unmasked points do is unchanged, and a refusal names the caller's index.
    with pytest.raises(ValueError, match=r"Refused: 250 Kelvin at index \(1, 1\)\."):
        calvoro.properties("water", np.ma.MaskedArray([[300, 450], [310, 250]],
                                                      mask=[[0, 1], [0, 0]]))
    nan = calvoro.properties("water", np.ma.MaskedArray([300, 450, 250], mask=[0, 1, 0]),
                             out_of_range="nan")
    assert nan.rho.mask.tolist() == [False, True, False] and math.isnan(nan.rho.data[2])


def test_masked_arrays_of_every_kind():
    assert calvoro.properties("air", np.ma.masked_array(300.0, mask=True)).rho is np.ma.masked
    kept = calvoro.properties("air", np.ma.masked_array(300.0, mask=False))
    assert kept.rho == calvoro.properties("air", 300.0).rho
    none = calvoro.properties("air", np.ma.masked_array([300.0, 310.0]))  # no mask at all
    assert same(none.rho.data, calvoro.properties("air", [300.0, 310.0]).rho)
    assert not none.rho.mask.any()
    empty = calvoro.properties("air", np.ma.masked_array(np.empty((0, 2))))
    assert empty.rho.shape == (0, 2)
    with pytest.raises(TypeError, match="dtype"):
        calvoro.properties("air", np.ma.masked_array(["300"]))


def test_a_dask_array_is_computed_block_by_block():
    # The README's recipe: each block is one call, on whatever worker holds it.
    da = pytest.importorskip("dask.array")
    T = da.linspace(280.0, 390.0, 10_001, chunks=1_000)
    rho = T.map_blocks(lambda block: calvoro.properties("water", block).rho, dtype=np.float64)
    assert rho.chunks == T.chunks
    assert same(rho.compute(scheduler="threads"), calvoro.properties("water", T.compute()).rho)
    assert same(rho.compute(scheduler="processes"), calvoro.properties("water", T.compute()).rho)
