"""What properties() returns: T and the properties of one fluid, as a read-only mapping."""

from __future__ import annotations

from collections.abc import Mapping
from typing import Any

import numpy as np

from . import _core

# T, then every property of the catalogue: the result's keys and attributes, in this order.
KEYS = ("T", *(row[0] for row in _core.property_table()))
_SI_UNITS = tuple(text for _, text, _ in _core.output_units(None))


def _read_only(self: Properties, *args: object, **kwargs: object) -> None:
    raise TypeError("a Properties result is read-only: result.asdict() gives a dict to change")


class Properties(dict):  # type: ignore[type-arg]
    """T and the properties of a fluid, for one temperature or an array of them.

    Each is an attribute (p.rho) and an item (p["rho"]): floats for one temperature, float64
    arrays of the temperature's shape for an array, masked where a masked array was given.
    It is a mapping as a dict is: iterating gives the keys in the window's order, T first, so
    dict(p), {**p}, p.asdict() and pandas.DataFrame(p) hold one column per quantity (for one
    temperature, pandas.DataFrame([p]) is its one row). Two results are equal when they hold
    the same quantities, bit for bit, NaN where NaN is, of the same fluid, unit and units. A
    result pickles, and so travels back from a process pool.
    """

    # (fluid's name, the given temperatures' unit, the output units or None for SI), set by
    # the module that fills the values.
    __slots__ = ("_meta",)
    _meta: tuple[str, str, tuple[str, ...] | None]

    @property
    def fluid(self) -> str:
        """The fluid's name as the window lists it."""
        return self._meta[0]

    @property
    def unit(self) -> str:
        """The unit the temperatures were given in, as the window names it: "Celsius"."""
        return self._meta[1]

    @property
    def units(self) -> dict[str, str]:
        """The unit of T and of each property it holds, as given in units=, or SI."""
        return {key: unit for key, unit in zip(KEYS, self._meta[2] or _SI_UNITS) if key in self}

    @property
    def shape(self) -> tuple[int, ...]:
        """The shape of the temperatures given: () for one."""
        return np.shape(self["T"])

    def __eq__(self, other: object) -> bool:
        # A dict's == compares values with ==, which an array answers point by point: a
        # result is equal as a whole, or not.
        if not isinstance(other, Mapping):
            return NotImplemented
        if isinstance(other, Properties) and other._meta != self._meta:
            return False
        return list(self) == list(other) and all(_same(self[key], other[key]) for key in self)

    def __ne__(self, other: object) -> bool:
        equal = self.__eq__(other)
        return equal if equal is NotImplemented else not equal

    __hash__ = None  # type: ignore[assignment]

    def asdict(self) -> dict[str, Any]:
        """A plain dict of the values, keyed T, rho, mu ... in the window's order."""
        return dict.copy(self)

    def texts(self) -> dict[str, Any]:
        """The window's texts of T and the properties: a dict of strings for one point, of
        string arrays for an array; "" where the fluid refused the point or a mask hid it."""
        shown: dict[str, Any] = _core._texts(self)
        mask = np.ma.getmask(self["T"])
        if mask is not np.ma.nomask:
            shown = {key: np.ma.MaskedArray(text, mask=mask) for key, text in shown.items()}
        return shown

    def __repr__(self) -> str:
        symbol = _core.unit_symbol(self.unit)
        units = self.units
        if not isinstance(self["T"], np.ndarray) and not np.ma.is_masked(self["T"]):
            values = ", ".join(f"{key}={value!r} {units[key]}" for key, value in dict.items(self))
            return f"<calvoro.Properties of {self.fluid}, given in {symbol}: {values}>"
        listed = ", ".join(f"{key} in {unit}" for key, unit in units.items())
        return f"<calvoro.Properties of {self.fluid}, shape {self.shape}, given in {symbol}: {listed}>"

    def __reduce__(self) -> tuple[Any, ...]:
        return _rebuild, (self._meta, dict.copy(self))

    __setitem__ = __delitem__ = clear = pop = popitem = setdefault = update = _read_only
    __ior__ = _read_only  # type: ignore[assignment]


def _quantity(key: str) -> Any:
    def get(self: Properties) -> Any:
        try:
            return dict.__getitem__(self, key)
        except KeyError:
            raise AttributeError(f"{key} was not computed: properties(..., only=...) left it "
                                 "out") from None
    return get


for _key in KEYS:
    _name, _unit = next(((row[2], row[1]) for row in _core.property_table() if row[0] == _key),
                        ("Temperature", "K"))
    setattr(Properties, _key, property(_quantity(_key), doc=f"{_name}, {_unit}."))


def _same(a: Any, b: Any) -> bool:
    """Whether two values are the same doubles in the same shape, NaN where NaN is, and
    masked where the other is masked."""
    if np.ma.isMaskedArray(a) != np.ma.isMaskedArray(b):
        return False
    if np.ma.isMaskedArray(a) and not np.array_equal(np.ma.getmaskarray(a), np.ma.getmaskarray(b)):
        return False
    x, y = np.asarray(np.ma.getdata(a), dtype=np.float64), np.asarray(np.ma.getdata(b), dtype=np.float64)
    return x.shape == y.shape and bool((x.view(np.uint64) == y.view(np.uint64)).all())


def _rebuild(meta: tuple[str, str, tuple[str, ...] | None], values: dict[str, Any]) -> Properties:
    result = Properties()
    dict.update(result, values)
    result._meta = meta
    return result


def masked_properties(fluid: Any, temperature: np.ma.MaskedArray[Any, Any], unit: Any,
                      out_of_range: Any, units: Any, only: Any = None) -> Properties:
    """properties() of a masked array: the masked points are neither computed nor refused, and
    are masked in every value."""
    data = np.ma.getdata(temperature)
    mask = np.ma.getmaskarray(temperature)
    one = data.ndim == 0
    if one:
        data, mask = data.reshape(1), mask.reshape(1)
    plain = _core._properties_masked(fluid, data, mask, unit, out_of_range, units, only)
    masked = {key: np.ma.MaskedArray(value, mask=mask) for key, value in dict.items(plain)}
    if one:
        masked = {key: value[0] for key, value in masked.items()}
    return _rebuild(plain._meta, masked)


def foreign_properties(*given: Any) -> Properties:
    """properties() of a pint, xarray, dask or pandas temperature, or with units="pint"."""
    from . import _foreign

    return _foreign.properties(*given)


_core._register(Properties, np.ma.MaskedArray, masked_properties, foreign_properties)
