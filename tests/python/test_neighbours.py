"""NumPy's neighbours come back as they went in: pint's units, xarray's dims, dask's laziness
and pandas' index, each against the plain NumPy call's doubles."""

import numpy as np
import pytest

import calvoro

KEYS = ["T", *calvoro.property_keys()]


def bits(values):
    return np.asarray(values, dtype=np.float64).view(np.uint64)


def test_a_pint_quantity_carries_its_unit_in_and_out():
    pint = pytest.importorskip("pint")
    units = pint.UnitRegistry()
    given = np.array([20.0, 80.0, 110.0])
    for quantity, unit, magnitude in [(units.Quantity(given, units.degC), "C", given),
                                      (units.Quantity(given * 1.8 + 32, units.degF), "F", given * 1.8 + 32),
                                      (units.Quantity(300.0, units.kelvin), "K", 300.0),
                                      (units.Quantity(600.0, units.degR), "R", 600.0)]:
        plain = calvoro.properties("water" if unit != "R" else "air", magnitude, unit)
        got = calvoro.properties("water" if unit != "R" else "air", quantity)
        assert all((bits(got[key]) == bits(plain[key])).all() for key in KEYS), unit
    # Another scale of kelvin is converted by pint; T is then in kelvin.
    assert calvoro.properties("water", units.Quantity(300e3, "millikelvin")).rho == \
        calvoro.properties("water", 300.0).rho
    # With units="pint" every value is a Quantity of its SI unit.
    q = calvoro.properties("water", units.Quantity(given, units.degC), units="pint")
    assert q.rho.units == units.kilogram / units.meter**3 and q.Pr.dimensionless
    assert q.T.units == units.kelvin and q.mu.to("mPa*s").magnitude[0] == pytest.approx(0.9772, abs=1e-4)
    assert (bits(q.rho.magnitude) == bits(calvoro.properties("water", given, "C").rho)).all()


@pytest.mark.parametrize("given, unit, message", [
    ("m", "K", "a Quantity of meter, not of a temperature"),
    ("delta_degC", "K", "a difference of temperatures"),
    ("degC", "F", "unit='F' contradicts the Quantity's unit, degree_Celsius"),
])
def test_a_pint_quantity_is_never_stripped_of_its_unit(given, unit, message):
    pint = pytest.importorskip("pint")
    quantity = pint.UnitRegistry().Quantity(20.0, given)
    with pytest.raises(ValueError, match=message):
        calvoro.properties("water", quantity, unit)


def test_an_xarray_dataarray_keeps_its_dims_and_coords():
    xarray = pytest.importorskip("xarray")
    given = xarray.DataArray(np.linspace(280.0, 390.0, 6).reshape(2, 3), dims=["run", "t"],
                             coords={"run": ["a", "b"], "t": [0.0, 0.5, 1.0]})
    p = calvoro.properties("water", given, only=["rho", "Pr"])
    plain = calvoro.properties("water", given.values, only=["rho", "Pr"])
    for key in ["T", "rho", "Pr"]:
        assert p[key].dims == ("run", "t")
        assert p[key].coords.to_dataset().identical(given.coords.to_dataset())
        assert (bits(p[key].values) == bits(plain[key])).all()
    assert p.rho.attrs == {"long_name": "Density", "units": "kg/m^3"}
    dataset = xarray.Dataset(p)  # one call away
    assert list(dataset.data_vars) == ["T", "rho", "Pr"]


def test_a_dask_array_stays_lazy_and_chunked_as_it_was():
    da = pytest.importorskip("dask.array")
    # Ten thousand million points: computed, it would not fit in memory.
    given = da.linspace(280.0, 390.0, 10**10, chunks=10**7)
    p = calvoro.properties("water", given)
    assert all(type(p[key]) is da.Array and p[key].chunks == given.chunks for key in KEYS)
    assert p.rho.dtype == np.float64
    small = da.from_array(np.linspace(280.0, 390.0, 1000), chunks=300)
    lazy = calvoro.properties("water", small, "K", only=["mu"])
    assert list(lazy) == ["T", "mu"]
    assert (bits(lazy.mu.compute()) == bits(calvoro.properties("water", small.compute()).mu)).all()
    # What is wrong with the names is said at once; a point refused, when computed.
    with pytest.raises(ValueError, match="unknown unit"):
        calvoro.properties("water", small, "X")
    refused = calvoro.properties("water", small + 200.0)
    with pytest.raises(ValueError, match="Refused"):
        refused.rho.compute()


def test_a_pandas_series_keeps_its_index_and_na_is_a_nan_point():
    pandas = pytest.importorskip("pandas")
    given = pandas.Series([300.0, None, 310.0], index=["x", "y", "z"], dtype="Float64")
    with pytest.raises(ValueError, match=r"Refused: nan Kelvin at index 1\."):
        calvoro.properties("water", given)
    p = calvoro.properties("water", given, out_of_range="nan")
    assert list(p.rho.index) == ["x", "y", "z"] and p.rho.name == "rho"
    assert np.isnan(p.rho["y"]) and p.rho["x"] == calvoro.properties("water", 300.0).rho
    with pytest.raises(ValueError, match="out= takes the result of a NumPy array"):
        calvoro.properties("water", given, out=calvoro.properties("water", np.zeros(3) + 300))
