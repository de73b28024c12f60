# The binding's names and types, for editors and type checkers.
from collections.abc import Iterable, Mapping, Sequence
from typing import Any, Literal, overload

import numpy as np
import numpy.typing as npt

from ._result import Properties, _Float, _Masked

__version__: str

# A temperature: a real number, or an array of them of any shape. A bool, a complex number or
# a string is refused at run time, and so is not a temperature here either.
_Real = float | np.integer[Any] | np.floating[Any]
_Array = (
    npt.NDArray[np.integer[Any] | np.floating[Any]]
    | Sequence[float]
    | Sequence[Sequence[float]]
    | Sequence[Sequence[Sequence[float]]]
)
_Units = str | Mapping[str, str] | None
_Only = str | Iterable[str] | None
_OutOfRange = Literal["raise", "nan"]

# bool is an int to a type checker; its overload, before the numbers', gives a bool
# temperature a result without attributes, as properties() refuses it with TypeError.
class _BoolIsNotATemperature: ...

# The arrays first: mypy takes a value it knows nothing of (Any, as numpy.ma's functions and
# numpy.array_split's items are) for the first overload, and such a value is an array. A
# masked array is an array too, whose results are masked where it is.
@overload
def properties(  # type: ignore[misc]
    fluid: str,
    temperature: np.ma.MaskedArray[Any, Any],
    unit: str = "K",
    *,
    out_of_range: _OutOfRange = "raise",
    units: _Units = None,
    only: _Only = None,
    out: None = None,
) -> Properties[_Masked]: ...
@overload
def properties(
    fluid: str,
    temperature: _Array,
    unit: str = "K",
    *,
    out_of_range: _OutOfRange = "raise",
    units: _Units = None,
    only: _Only = None,
    out: Properties[_Float] | None = None,
) -> Properties[_Float]: ...
@overload
def properties(
    fluid: str,
    temperature: bool | np.bool_,
    unit: str = "K",
    *,
    out_of_range: _OutOfRange = "raise",
    units: _Units = None,
    only: _Only = None,
    out: None = None,
) -> _BoolIsNotATemperature: ...
@overload
def properties(
    fluid: str,
    temperature: _Real,
    unit: str = "K",
    *,
    out_of_range: _OutOfRange = "raise",
    units: _Units = None,
    only: _Only = None,
    out: None = None,
) -> Properties[float]: ...
def set_num_threads(n: int) -> None: ...
def get_num_threads() -> int: ...
def fluid_table() -> list[tuple[str, str, float, float, bool]]: ...
def fluid_name(fluid: str) -> str: ...
def unit_name(unit: str) -> str: ...
def property_table() -> list[tuple[str, str, str, str, bool, bool]]: ...
def range_points(
    start: str, stop: str, step: str | None = None, points: int | None = None
) -> list[float]: ...
def table_headings(unit: str, units: _Units = None) -> list[str]: ...
def output_units(units: _Units) -> list[tuple[str, str, bool]]: ...
def from_kelvin(T: float, unit: str) -> float: ...
def property_key(name: str) -> str: ...
def unit_spellings() -> list[tuple[str, list[str]]]: ...
def unit_symbol(unit: str) -> str: ...
def _identity(x: float) -> float: ...
def _register(
    result: type, masked_array: type, masked_properties: Any, foreign_properties: Any
) -> None: ...
def _texts(result: Mapping[str, Any]) -> dict[str, Any]: ...
def _properties_masked(
    fluid: str,
    temperature: Any,
    skipped: Any,
    unit: str,
    out_of_range: str,
    units: _Units,
    only: _Only,
) -> Properties[_Float]: ...
