"""Plots of the properties over temperature, with matplotlib, from calvoro.properties."""

from __future__ import annotations

import math
import re
from collections.abc import Callable, Iterable, Sequence
from typing import TYPE_CHECKING, Any, overload

import numpy as np
import numpy.typing as npt

from . import _core

if TYPE_CHECKING:
    # Debian 12's matplotlib and pandas carry no types of their own.
    from matplotlib.axes import Axes  # type: ignore[import]

    from ._core import _Array, _Real, _Units
    from ._result import Properties, _Float

DEFAULT_POINTS = 200
# The default points start and end this fraction of the interval inside its ends.
_INSIDE = 1e-6

# key: (key, unit, name, symbol, in the window, a default column)
_PROPERTIES = {row[0]: row for row in _core.property_table()}

# How a unit in UDUNITS-2's plain spelling is typeset: a power as a superscript (m^2, m2, s-1),
# a product with a centred dot, a temperature's degrees as °. Every label takes its unit
# through it, the SI units as any other.
_SUPERSCRIPTS = str.maketrans("0123456789-", "⁰¹²³⁴⁵⁶⁷⁸⁹⁻")
_POWER = re.compile(r"\^(-?\d+)|(?<=[A-Za-z])(-?\d+)")
_DEGREES = re.compile(r"\bdeg([CFR])\b")


def typeset_unit(text: str) -> str:
    """ "Btu/(h*ft*degF)" as a label writes it: "Btu/(h·ft·°F)"."""
    text = _DEGREES.sub(r"°\1", text)
    text = _POWER.sub(lambda power: (power[1] or power[2]).translate(_SUPERSCRIPTS), text)
    return text.replace("*", "·")


def fluid_names(fluids: str | Iterable[str]) -> list[str]:
    """The window's names of `fluids`: one name, several separated by commas, a list, or "all".
    Raises ValueError for an unknown one."""
    if isinstance(fluids, str):
        if fluids.strip().lower() == "all":
            return [row[0] for row in _core.fluid_table()]
        fluids = [f.strip() for f in fluids.split(",")] if "," in fluids else [fluids]
    return [_core.fluid_name(f) for f in fluids]


def property_names(properties: str | Sequence[str]) -> list[str]:
    """The names of `properties`: one, several separated by commas, or a list. Raises
    ValueError for an unknown one."""
    if isinstance(properties, str):
        properties = [p.strip() for p in properties.split(",")]
    names = list(properties)
    for name in names:
        if name not in _PROPERTIES:
            raise ValueError(
                f"unknown property {name!r}. Valid: {', '.join(_PROPERTIES)}, as the record names them"
            )
    if not names:
        raise ValueError(f"no property given. Valid: {', '.join(_PROPERTIES)}")
    return names


def axis_label(name: str, units: _Units = None) -> str:
    """What the y axis of a property says: "Dynamic viscosity μ (kg/(m·s))", or with the unit
    of `units` as given."""
    _, _, title, symbol, *_ = _PROPERTIES[name]
    given = {q: text for q, text, _ in _core.output_units(units)}[name]
    return f"{title} {symbol} ({typeset_unit(given)})"


def temperature_label(unit: str, units: _Units = None) -> str:
    text, converted = _core.output_units(units)[0][1:]
    return f"Temperature ({typeset_unit(text) if converted else _core.unit_symbol(unit)})"


def default_points(fluid: str, unit: str) -> npt.NDArray[np.float64]:
    """200 points across the fluid's open interval in `unit`, from just inside one end to just
    inside the other."""
    low, high = next((row[2], row[3]) for row in _core.fluid_table() if row[0] == fluid)
    margin = (high - low) * _INSIDE
    ends = [_core.from_kelvin(low + margin, unit), _core.from_kelvin(high - margin, unit)]
    return np.linspace(ends[0], ends[1], DEFAULT_POINTS)


# What lines() gives for each fluid: its name, the x values drawn, its properties and where
# they are inside its interval.
Line = tuple[str, "_Float", "Properties[_Float]", "npt.NDArray[np.bool_]"]


def lines(
    fluids: str | Iterable[str],
    temperatures: _Real | _Array | None = None,
    unit: str = "K",
    units: _Units = None,
) -> list[Line]:
    """For each fluid its name, the temperatures it accepts (in `unit`, or in the T of `units`)
    and their properties; raises ValueError with the window's message for a fluid that
    accepts none."""
    _core.unit_name(unit)  # an unknown unit is refused before anything is computed
    converted_T = _core.output_units(units)[0][2]
    drawn: list[Line] = []
    for fluid in fluid_names(fluids):
        given = default_points(fluid, unit) if temperatures is None else temperatures
        given = np.ravel(np.asarray(given))
        if not given.size:
            raise ValueError("no temperature given")
        values = _core.properties(fluid, given, unit, out_of_range="nan", units=units)
        inside = ~np.isnan(values.rho)
        if not inside.any():
            # The window's message, with the first of the refused temperatures.
            try:
                _core.properties(fluid, float(given[0]), unit)
            except ValueError as refused:
                raise ValueError(f"{fluid}: {refused}") from None
        x = values.T if converted_T else given.astype(np.float64)
        drawn.append((fluid, x[inside], values, inside))
    return drawn


def draw(
    axes: Sequence[Axes], drawn: list[Line], names: list[str], unit: str, log_y: bool,
    units: _Units = None,
) -> None:
    for ax, name in zip(axes, names):
        for fluid, T, values, inside in drawn:
            ax.plot(T, getattr(values, name)[inside], label=fluid)
        ax.set_xlabel(temperature_label(unit, units))
        ax.set_ylabel(axis_label(name, units))
        if log_y:
            ax.set_yscale("log")
            ax.grid(True, which="minor", alpha=0.15)
        else:
            # 2.5e-4 as 2.5 and "1e-4" above the axis, not 0.00025.
            ax.ticklabel_format(axis="y", style="sci", scilimits=(-3, 4), useMathText=True)
        ax.grid(True, which="major", alpha=0.4)
    # The fluids have the same colours in every panel: one legend says them.
    axes[0].legend(loc="best", fontsize="small")


def grid_shape(n: int) -> tuple[int, int]:
    """Rows and columns of n panels: one column up to three, then two."""
    if n <= 3:
        return n, 1
    return math.ceil(n / 2), 2


@overload
def plot(
    fluids: str | Iterable[str],
    properties: str,
    temperatures: _Real | _Array | None = None,
    unit: str = "K",
    *,
    ax: Axes | Sequence[Axes] | npt.NDArray[Any] | None = None,
    log_y: bool = False,
    units: _Units = None,
) -> Any: ...
@overload
def plot(
    fluids: str | Iterable[str],
    properties: list[str] | tuple[str, ...],
    temperatures: _Real | _Array | None = None,
    unit: str = "K",
    *,
    ax: Axes | Sequence[Axes] | npt.NDArray[Any] | None = None,
    log_y: bool = False,
    units: _Units = None,
) -> list[Axes]: ...


# One key in a string gives its Axes, and keys separated by commas a list of them: which one,
# only the text says, and so a type checker sees Any for a string.
def plot(
    fluids: str | Iterable[str],
    properties: str | list[str] | tuple[str, ...],
    temperatures: _Real | _Array | None = None,
    unit: str = "K",
    *,
    ax: Axes | Sequence[Axes] | npt.NDArray[Any] | None = None,
    log_y: bool = False,
    units: _Units = None,
) -> Any:
    """Draws properties of fluids against temperature with matplotlib, one line per fluid.

    Parameters
    ----------
    fluids : str or list of str
        One fluid, several separated by commas or in a list, or "all"; any name that
        properties() takes. Each line is labelled with the window's name of its fluid.
    properties : str or list of str
        A property's key (rho, mu, cp ...: see calvoro.property_keys()), or several (a list,
        or separated by commas): one panel each, in one figure.
    temperatures : sequence or numpy.ndarray, optional
        The points, in `unit`. Those outside a fluid's interval are left out of its line.
        By default each fluid has 200 points across its own open interval, from just inside
        one end to just inside the other.
    unit : str
        "K", "C", "F" or "R", or the full name, in any letter case; the x axis says it.
    ax : matplotlib.axes.Axes or list of them, optional
        Where to draw: one Axes per property. By default a new figure.
    log_y : bool
        A logarithmic y axis.
    units : None, str or dict
        The output units, as properties() takes them; the axes name them as given. With a unit
        for T, the x axis is T in that unit.

    Returns
    -------
    matplotlib.axes.Axes, or a list of them for several properties. Nothing is shown:
    call matplotlib.pyplot.show() or savefig() on the figure.

    Raises
    ------
    ValueError
        An unknown fluid, property or unit; or no given temperature inside a fluid's
        interval: the window's message for its first temperature.
    TypeError
        A temperature that is not a real number.

    Examples
    --------
    >>> calvoro.plot("water,glycol50", "mu", unit="C", log_y=True)  # doctest: +SKIP
    >>> calvoro.plot("air", ["rho", "Pr"], numpy.linspace(250, 450, 50))  # doctest: +SKIP
    """
    names = property_names(properties)
    drawn = lines(fluids, temperatures, unit, units)
    if ax is None:
        try:
            import matplotlib.pyplot as plt  # type: ignore[import]
        except ImportError as error:
            raise ImportError(
                "calvoro.plot needs matplotlib, which is not installed "
                "(on Debian: apt install python3-matplotlib)"
            ) from error
        axes = new_axes(len(names), plt.figure)
    else:
        # An array of Axes, as plt.subplots(2, 2) gives it, is taken row by row.
        axes = list(np.ravel(ax)) if isinstance(ax, (list, tuple, np.ndarray)) else [ax]
        if len(axes) != len(names):
            raise ValueError(f"ax holds {len(axes)} Axes for {len(names)} properties")
    draw(axes, drawn, names, unit, log_y, units)
    return axes[0] if len(names) == 1 and not isinstance(properties, (list, tuple)) else axes


def new_axes(n: int, new_figure: Callable[..., Any]) -> list[Axes]:
    """n panels in a new figure from new_figure(figsize=...): pyplot's, or a bare Figure."""
    import matplotlib

    rows, columns = grid_shape(n)
    width, height = matplotlib.rcParams["figure.figsize"]
    figure = new_figure(
        figsize=(width * (1 if columns == 1 else 1.6), height * (1 if rows == 1 else 0.6 * rows))
    )
    figure.set_layout_engine("constrained")
    grid = figure.subplots(rows, columns, squeeze=False)
    axes = list(grid.flat)
    for extra in axes[n:]:
        extra.remove()
    return axes[:n]
