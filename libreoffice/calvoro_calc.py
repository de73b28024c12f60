"""The Calc functions CALVORO, CALVOROTEXT and CALVOROUNITS, on the Python module calvoro.

Calc runs this component with Debian's python3, the interpreter the module is built for. Each
call is one call of calvoro.properties for all its temperatures, so an array formula over
10,000 cells is one call. CALVORO and CALVOROTEXT give an array of the temperatures' shape,
which in a single cell is its one value. What the module refuses raises
IllegalArgumentException, which Calc shows as the error value Err:502 in the cell, never as a
number; the message itself Calc does not show.
"""

import math

import unohelper
from com.sun.star.lang import IllegalArgumentException, XServiceInfo, XServiceName

try:
    from org.calvoro.calc import XCalvoro

    _INTERFACES = (XCalvoro,)
except ImportError:
    # unopkg registers the component before the extension's own types are known to it; Calc
    # loads it later, with them.
    _INTERFACES = ()

IMPLEMENTATION = "org.calvoro.calc.Calvoro"
SERVICES = ("com.sun.star.sheet.AddIn",)


def _refused(message):
    return IllegalArgumentException(message, None, 0)


def _module():
    """calvoro, imported at the first call: registering the component needs no NumPy."""
    try:
        import calvoro
    except ImportError as error:
        raise _refused(f"the Python module calvoro cannot be imported ({error}); on Debian: "
                       "apt install python3-calvoro") from None
    return calvoro


def _unit_of(key):
    units = {row[0]: row[1] for row in _module()._core.property_table()}
    if key not in units:
        raise _refused(f"unknown property {key!r}; valid: {', '.join(units)}")
    return units[key]


def _grid(temperature):
    """The temperatures as a 2-D float array: one number, or a range's or an inline array's
    rows. An empty cell or a text is refused, as the window refuses a box that holds no
    number."""
    import numpy

    rows = temperature if isinstance(temperature, tuple) else ((temperature,),)
    grid = numpy.array(rows)
    if grid.dtype == numpy.float64 and grid.ndim == 2:
        return grid  # every cell a number: Calc passes numbers as doubles
    for row in rows:
        for cell in row:
            if isinstance(cell, bool) or not isinstance(cell, (int, float)):
                raise _refused(f"temperature must be a number, not {cell!r}")
    return numpy.array(rows, dtype=numpy.float64)


def _mode(mode):
    if mode is None:
        return "raise"
    if isinstance(mode, str) and mode.strip().lower() == "nan":
        return "nan"
    raise _refused(f'the fifth argument may only be "nan", not {mode!r}')


def _compute(fluid, temperature, unit, key, mode):
    calvoro = _module()
    _unit_of(key)
    grid = _grid(temperature)
    try:
        # The one property the cell shows, and no other: a large array is several times faster.
        return calvoro.properties(fluid, grid, unit, out_of_range=_mode(mode), only=[key])
    except (ValueError, TypeError) as error:
        raise _refused(str(error)) from None


class Calvoro(unohelper.Base, *_INTERFACES, XServiceName, XServiceInfo):
    def __init__(self, context):
        self.context = context

    def calvoro(self, fluid, temperature, unit, key, mode):
        import numpy

        values = _compute(fluid, temperature, unit, key, mode)[key]
        rows = values.tolist()
        if not numpy.isnan(values).any():
            return tuple(map(tuple, rows))
        # A point outside the interval under "nan" is an empty cell: Calc has no NaN.
        return tuple(tuple(None if math.isnan(v) else v for v in row) for row in rows)

    def calvorotext(self, fluid, temperature, unit, key, mode):
        texts = _compute(fluid, temperature, unit, key, mode).texts()[key]
        return tuple(tuple(text or None for text in row) for row in texts.tolist())

    def calvorounits(self, key):
        return _unit_of(key)

    def getServiceName(self):
        return IMPLEMENTATION

    def getImplementationName(self):
        return IMPLEMENTATION

    def supportsService(self, name):
        return name in SERVICES

    def getSupportedServiceNames(self):
        return SERVICES


g_ImplementationHelper = unohelper.ImplementationHelper()
g_ImplementationHelper.addImplementation(Calvoro, IMPLEMENTATION, SERVICES)
