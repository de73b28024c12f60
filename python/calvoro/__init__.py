"""Thermophysical properties of working fluids, exactly the Calvoro window's numbers.

Every value is the double that the window computes when the same temperature is typed into it,
and that ``calvoro-table --exact`` prints. Every value stands at 101325 Pa (1 atm).

>>> import calvoro
>>> calvoro.properties("water", 300.0).rho
996.0883367447552
>>> [f.short_name for f in calvoro.fluids()][:3]
['air', 'water', 'co2']

properties() takes a number, a sequence, a NumPy array of any shape and real dtype, or a
masked array, and gives floats for a number and arrays of the same shape for an array. A pint
Quantity is read in its own unit (units="pint" gives Quantities), an xarray DataArray gives
DataArrays, a dask array lazy dask arrays and a pandas Series Series; only=[...] computes the
properties it names alone. table() gives a pandas DataFrame and plot() draws with matplotlib.

Arrays of more than 65536 points are computed on the module's own threads, as many as the
CPUs the process may run on (set_num_threads(), CALVORO_NUM_THREADS); any call may come from
any thread, and the interpreter's lock is released while an array is computed. Ctrl-C stops
a call on the main thread within milliseconds, whatever its size, with KeyboardInterrupt.
"""

from __future__ import annotations

from collections.abc import Iterable
from typing import TYPE_CHECKING, Literal, NamedTuple

import numpy as np

from . import _core, _plotting, _result
from ._core import properties
from ._result import Properties
from ._plotting import plot

if TYPE_CHECKING:
    import pandas  # type: ignore[import]  # Debian 12's carries no types

    from ._core import _Array, _Real, _Units

__all__ = ["Fluid", "Properties", "fluids", "get_num_threads", "plot", "properties",
           "property_keys", "set_num_threads", "table"]
__version__ = _core.__version__


class Fluid(NamedTuple):
    """A fluid as the window lists it, and the open interval in which it is computed."""

    name: str
    """The window's text, such as "Ethylene Glycol(50%)"."""
    short_name: str
    """The name for scripts, such as "glycol50"."""
    low: float
    """The interval's lower end in kelvin, itself outside the interval."""
    high: float
    """The interval's upper end in kelvin, itself outside the interval."""
    in_window: bool
    """Whether the window lists the fluid; every fluid is computed here and by calvoro-table."""


def __dir__() -> list[str]:
    # The API, not the names the module's own code imports (np, Literal, ...).
    return sorted([*__all__, "__version__"])


def set_num_threads(n: int) -> None:
    """Computes arrays of more than 65536 points on `n` threads from now on, the caller's
    among them: a whole number from 1 to 1024. The results are the same for any `n`; a
    caller that splits its work across a pool of its own sets 1 in each worker.

    The count starts as CALVORO_NUM_THREADS, or the CPUs the process may run on."""
    _core.set_num_threads(n)


def get_num_threads() -> int:
    """The threads that arrays of more than 65536 points are computed on."""
    return _core.get_num_threads()


_FLUIDS = tuple(Fluid(*row) for row in _core.fluid_table())
_PROPERTY_KEYS = tuple(row[0] for row in _core.property_table())


def fluids() -> list[Fluid]:
    """The fluids, the window's first and in its order: name, short_name, the open interval
    (low, high) in kelvin, and whether the window lists it.

    The values stand for 101325 Pa; how far each lies from reference data is in
    docs/accuracy.md (/usr/share/doc/calvoro/accuracy.md installed)."""
    return list(_FLUIDS)


def property_keys() -> list[str]:
    """The properties' keys, in the order the window shows them: the attributes of a result
    of properties(), and the names that table() and plot() take."""
    return list(_PROPERTY_KEYS)


def table(
    fluids: str | Iterable[str],
    temperatures: _Real | _Array,
    unit: str = "K",
    units: _Units = None,
    *,
    out_of_range: Literal["raise", "nan", "skip"] = "raise",
) -> pandas.DataFrame:
    """A table of the properties, as ``calvoro-table --format csv --exact`` writes it.

    Parameters
    ----------
    fluids : str or list of str
        One fluid, several separated by commas or in a list, or "all" for every fluid; any
        name that properties() takes.
    temperatures : float, sequence or numpy.ndarray
        The temperatures of every fluid's rows, in the unit `unit`; an array is read flat.
    unit : str
        "K", "C", "F" or "R", or the full name, in any letter case.
    units : None, str or dict
        The output units, as properties() takes them: "us", {"mu": "mPa*s"}; SI by default.
        The headings name them.
    out_of_range : {"raise", "nan", "skip"}
        What a temperature outside a fluid's interval does, as calvoro-table --out-of-range
        refuse, empty and skip: raise ValueError, give a row of NaN properties (T kept), or
        leave its row out.

    Returns
    -------
    pandas.DataFrame
        One row per fluid and temperature, fluid by fluid, with the columns of calvoro-table:
        the fluid's name, the temperature as given, T in kelvin, then every property by its
        key (see property_keys()) and its unit, as float64.

    Raises
    ------
    ImportError
        pandas is not installed.
    ValueError
        An unknown fluid or unit, or a temperature outside a fluid's interval: the window's
        message, as properties() raises it, after the fluid's name when there are several
        ("Water: Value is out of range. ..."). Nothing is returned in part.
    TypeError
        A temperature that is not a real number.
    """
    try:
        import pandas
    except ImportError as error:
        raise ImportError(
            "calvoro.table needs pandas, which is not installed "
            "(on Debian: apt install python3-pandas)"
        ) from error

    if out_of_range not in ("raise", "nan", "skip"):
        raise ValueError(f"out_of_range must be 'raise', 'nan' or 'skip', not {out_of_range!r}.")
    names = _plotting.fluid_names(fluids)
    given = np.ravel(np.asarray(temperatures))
    # Every fluid is computed before the table is built, so a refusal leaves nothing behind.
    mode: Literal["raise", "nan"] = "raise" if out_of_range == "raise" else "nan"
    # calvoro-table's default columns: the fluid, T as given, T, then the default properties,
    # which are all that is computed. The headings check the unit and the output units, every
    # fluid's, once: a refusal below is of a point, and says whose.
    headings = _core.table_headings(unit, units)
    shown = [("T", headings[2])] + [
        (row[0], heading)
        for row, heading in zip(_core.property_table(), headings[3:])
        if row[5]
    ]
    only = [key for key, _ in shown[1:]]
    results = []
    for name in names:
        try:
            results.append((name, properties(name, given, unit, out_of_range=mode, units=units,
                                             only=only)))
        except ValueError as refused:
            if len(names) == 1:
                raise
            raise ValueError(f"{name}: {refused}") from None

    columns = {
        headings[0]: np.repeat([name for name, _ in results], given.size),
        headings[1]: np.tile(given, len(results)),
    }
    for attribute, heading in shown:
        columns[heading] = np.concatenate(
            [getattr(p, attribute) for _, p in results] or [np.empty(0)]
        )
    frame = pandas.DataFrame(columns)
    if out_of_range == "skip":
        inside = np.concatenate([~np.isnan(p[only[0]]) for _, p in results] or [np.empty(0, bool)])
        frame = frame[inside].reset_index(drop=True)
    return frame
