"""Thermophysical properties of nine working fluids, exactly the Calvoro window's numbers.

Every value is the double that the window computes when the same temperature is typed into it,
and that ``calvoro-table --exact`` prints.

>>> import calvoro
>>> calvoro.properties("water", 300.0).rho
996.0883367447552
>>> [f.short_name for f in calvoro.fluids()][:3]
['air', 'water', 'co2']
"""

from __future__ import annotations

from collections.abc import Iterable
from typing import TYPE_CHECKING, NamedTuple

import numpy as np

from . import _core
from ._core import Properties, properties
from ._plotting import plot

if TYPE_CHECKING:
    import pandas

__all__ = ["Fluid", "Properties", "fluids", "plot", "properties", "table"]
__version__ = _core.__version__


class Fluid(NamedTuple):
    """A fluid as the window lists it, and the open interval in which it is computed."""

    name: str
    """The window's text, such as "Ethylene Glycol(50%)"."""
    short_name: str
    """The name for scripts: air, water, co2, argon, helium, nitrogen, glycol, glycol50,
    glycol30."""
    low: float
    """The interval's lower end in kelvin, itself outside the interval."""
    high: float
    """The interval's upper end in kelvin, itself outside the interval."""


_FLUIDS = tuple(Fluid(*row) for row in _core.fluid_table())


def fluids() -> list[Fluid]:
    """The nine fluids in the window's order: name, short_name, and the open interval
    (low, high) in kelvin."""
    return list(_FLUIDS)


def table(
    fluids: str | Iterable[str], temperatures, unit: str = "K", units=None
) -> pandas.DataFrame:
    """A table of the eight properties, as ``calvoro-table --format csv --exact`` writes it.

    Parameters
    ----------
    fluids : str or list of str
        One fluid, a list of them, or "all" for the nine; any name that properties() takes.
    temperatures : float, sequence or numpy.ndarray
        The temperatures of every fluid's rows, in the unit `unit`; an array is read flat.
    unit : str
        "K", "C", "F" or "R", or the full name, in any letter case.
    units : None, str or dict
        The output units, as properties() takes them: "us", {"mu": "mPa*s"}; SI by default.
        The headings name them.

    Returns
    -------
    pandas.DataFrame
        One row per fluid and temperature, fluid by fluid, with the columns of calvoro-table:
        the fluid's name, the temperature as given, T in kelvin, then rho (kg/m^3),
        mu (kg/(m*s)), nu (m^2/s), cp (J/(kg*K)), k (W/(m*K)), Pr (1), alpha (m^2/s) and
        beta (1/K), as float64.

    Raises
    ------
    ImportError
        pandas is not installed.
    ValueError
        An unknown fluid or unit, or a temperature outside a fluid's interval: the window's
        message, as properties() raises it. Nothing is returned in part.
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

    if isinstance(fluids, str):
        names = [f.short_name for f in _FLUIDS] if fluids.lower() == "all" else [fluids]
    else:
        names = list(fluids)
    given = np.ravel(np.asarray(temperatures))
    # Every fluid is computed before the table is built, so a refusal leaves nothing behind.
    results = [
        (_core.fluid_name(name), properties(name, given, unit, units=units)) for name in names
    ]

    headings = _core.table_headings(unit, units)
    attributes = ["T"] + [row[0] for row in _core.panel()]
    columns = {
        headings[0]: np.repeat([name for name, _ in results], given.size),
        headings[1]: np.tile(given, len(results)),
    }
    for heading, attribute in zip(headings[2:], attributes):
        columns[heading] = np.concatenate(
            [getattr(p, attribute) for _, p in results] or [np.empty(0)]
        )
    return pandas.DataFrame(columns)
