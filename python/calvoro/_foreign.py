"""properties() of the arrays of NumPy's neighbours, which come back as they went in: a pint
Quantity carries its unit in, and out with units="pint"; an xarray DataArray its dims, coords
and attrs; a dask array its chunks, computing nothing until asked; a pandas Series its index.
None of these packages is imported unless a temperature is of its type."""

from __future__ import annotations

from typing import Any

import numpy as np

from . import _core, _result

# The units pint names that are the window's own, so that a Quantity computes exactly as the
# same magnitude with that unit= does.
_PINT_UNITS = {"kelvin": "Kelvin", "degree_Celsius": "Celsius", "degree_Fahrenheit": "Fahrenheit",
               "degree_Rankine": "Rankine"}
_UNIT_LETTERS = {"Kelvin": "K", "Celsius": "C", "Fahrenheit": "F", "Rankine": "R"}


def _root(value: Any) -> str:
    return type(value).__module__.partition(".")[0]


def properties(fluid: Any, temperature: Any, unit: Any, out_of_range: Any, units: Any,
               only: Any, out: Any) -> Any:
    root = _root(temperature)
    as_pint = isinstance(units, str) and units == "pint"
    if out is not None and root in ("pint", "xarray", "dask", "pandas"):
        raise ValueError(f"out= takes the result of a NumPy array, not of a {type(temperature).__name__}")
    if root == "pint":
        return _pint(fluid, temperature, unit, out_of_range, units, only)
    if as_pint:
        # SI as Quantities of pint's application registry, for any temperature.
        import pint

        plain = _core.properties(fluid, _plain(temperature), unit, out_of_range=out_of_range,
                                 only=only, out=out)
        return _as_quantities(plain, pint.get_application_registry())  # type: ignore[no-untyped-call]
    if root == "xarray" and type(temperature).__name__ == "DataArray":
        return _xarray(fluid, temperature, unit, out_of_range, units, only)
    if root == "dask" and type(temperature).__name__ == "Array":
        return _dask(fluid, temperature, unit, out_of_range, units, only)
    if root == "pandas" and type(temperature).__name__ == "Series":
        plain = _core.properties(fluid, _plain(temperature), unit, out_of_range=out_of_range,
                                 units=units, only=only)
        import pandas  # type: ignore[import]

        return _result._rebuild(plain._meta, {
            key: pandas.Series(value, index=temperature.index, name=key)
            for key, value in dict.items(plain)})
    # Any other of their types (a DataFrame, an Index) is the array it holds, as before.
    return _core.properties(fluid, _plain(temperature), unit, out_of_range=out_of_range,
                            units=units, only=only, out=out)


def _plain(temperature: Any) -> Any:
    """The NumPy array a pandas object holds; NA as NaN, which the point's refusal, or
    out_of_range="nan", then meets as any NaN."""
    if _root(temperature) == "pandas":
        dtype = temperature.dtype
        if getattr(dtype, "kind", "O") in "iuf" and not isinstance(dtype, np.dtype):
            return temperature.to_numpy(dtype=np.float64, na_value=np.nan)
        return temperature.to_numpy()
    return temperature


def _pint(fluid: Any, quantity: Any, unit: Any, out_of_range: Any, units: Any,
          only: Any) -> Any:
    registry = quantity._REGISTRY
    name = str(quantity.units)
    if quantity.dimensionality != registry.kelvin.dimensionality:
        raise ValueError(f"the temperature is a Quantity of {name}, not of a temperature")
    if name.startswith("delta_"):
        raise ValueError(f"the temperature is a Quantity of {name}: a difference of "
                         "temperatures, not a temperature")
    given = _core.unit_name(unit)
    own = _PINT_UNITS.get(name)
    if given != "Kelvin" and given != own:
        raise ValueError(f"unit={unit!r} contradicts the Quantity's unit, {name}: give one of "
                         "them")
    if own is None:  # millikelvin and the like: in kelvin, by pint
        magnitude, own = quantity.to(registry.kelvin).magnitude, "Kelvin"
    else:
        magnitude = quantity.magnitude
    as_pint = isinstance(units, str) and units == "pint"
    plain = _core.properties(fluid, magnitude, _UNIT_LETTERS[own], out_of_range=out_of_range,
                             units=None if as_pint else units, only=only)
    return _as_quantities(plain, registry) if as_pint else plain


def _as_quantities(plain: Any, registry: Any) -> Any:
    shown = plain.units
    return _result._rebuild(plain._meta, {
        key: registry.Quantity(value, shown[key].replace("^", "**"))
        for key, value in dict.items(plain)})


def _filled(value: Any) -> Any:
    """A masked array's values with NaN where it is masked, as xarray shows what is missing."""
    # numpy.ma is untyped in NumPy 1.24.
    mask = np.ma.getmaskarray(value)  # type: ignore[no-untyped-call]
    return np.where(mask, np.nan, np.ma.getdata(value))  # type: ignore[no-untyped-call]


def _attributes(key: str, unit: str) -> dict[str, str]:
    names = {row[0]: row[2] for row in _core.property_table()}
    return {"long_name": names.get(key, "Temperature"), "units": unit}


def _xarray(fluid: Any, array: Any, unit: Any, out_of_range: Any, units: Any,
            only: Any) -> Any:
    import xarray

    inner = properties(fluid, array.data, unit, out_of_range, units, only, None)
    shown = inner.units
    return _result._rebuild(inner._meta, {
        key: xarray.DataArray(_filled(value),
                              dims=array.dims, coords=array.coords, name=key,
                              attrs=_attributes(key, shown[key]))
        for key, value in dict.items(inner)})


def _block(block: np.ndarray[Any, Any], fluid: Any, unit: Any, out_of_range: Any, units: Any,
           key: str) -> np.ndarray[Any, Any]:
    return np.asarray(_core.properties(fluid, block, unit, out_of_range=out_of_range, units=units,
                                       only=[] if key == "T" else [key])[key])


def _dask(fluid: Any, array: Any, unit: Any, out_of_range: Any, units: Any,
          only: Any) -> Any:
    # The names and units checked now, on no point; each quantity a graph of its own that
    # computes that quantity alone, block by block, when asked.
    empty = _core.properties(fluid, np.empty((0,) * max(array.ndim, 1)), unit,
                             out_of_range=out_of_range, units=units, only=only)
    meta = np.empty((0,) * array.ndim, dtype=np.float64)
    return _result._rebuild(empty._meta, {
        key: array.map_blocks(_block, fluid, unit, out_of_range, units, key, dtype=np.float64,
                              meta=meta)
        for key in empty})
