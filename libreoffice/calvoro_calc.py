"""The Calc functions CALVORO, CALVOROTEXT, CALVOROUNITS and CALVOROERROR, on the Python module
calvoro.

Calc runs this component with Debian's python3, the interpreter the module is built for. Each
call is one call of calvoro.properties for all its temperatures, so an array formula over
10,000 cells is one call. CALVORO and CALVOROTEXT give an array of the temperatures' shape,
which in a single cell is its one value. What the module refuses raises
IllegalArgumentException, which Calc shows as the error value Err:502 in the cell, never as a
number; Calc does not show the message itself, so CALVOROERROR gives it for the same
arguments. A point that "nan" leaves out is #N/A.
"""

import math
import struct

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
# Calc's own #N/A as a double: a quiet NaN whose low bits hold its error code, 32767, which Calc
# reads back as that error in a cell, a single one or one of an array. An empty cell would be 0
# to every formula that reads it.
NOT_AVAILABLE = struct.unpack("<d", struct.pack("<Q", 0x7FF8000000007FFF))[0]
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


def _key(name):
    """The property's key, named in any letter case and without blanks around it."""
    try:
        return _module()._core.property_key(name)
    except ValueError as error:
        raise _refused(str(error)) from None


def _unit_of(name):
    units = {row[0]: row[1] for row in _module()._core.property_table()}
    return units[_key(name)]


def _rows(temperature):
    """The temperatures as rows of cells: a range's or an inline array's, or one cell's."""
    return temperature if isinstance(temperature, tuple) else ((temperature,),)


def _grid(temperature):
    """The temperatures as a 2-D float array. An empty cell or a text is refused, as the window
    refuses a box that holds no number."""
    import numpy

    rows = _rows(temperature)
    grid = numpy.array(rows)
    if grid.dtype == numpy.float64 and grid.ndim == 2:
        return grid  # every cell a number: Calc passes numbers as doubles
    for row in rows:
        for cell in row:
            if cell is None or cell == "":
                raise _refused("temperature must be a number, not an empty cell")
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
    grid = _grid(temperature)
    try:
        # The one property the cell shows, and no other: a large array is several times faster.
        return calvoro.properties(fluid, grid, unit, out_of_range=_mode(mode), only=[key])
    except (ValueError, TypeError) as error:
        message = str(error)
        if grid.shape == (1, 1):
            message = message.replace(" at index (0, 0)", "")  # one cell: no index to name
        raise _refused(message) from None


class Calvoro(unohelper.Base, *_INTERFACES, XServiceName, XServiceInfo):
    def __init__(self, context):
        self.context = context

    def calvoro(self, fluid, temperature, unit, key, mode):
        import numpy

        key = _key(key)
        values = _compute(fluid, temperature, unit, key, mode)[key]
        rows = values.tolist()
        if not numpy.isnan(values).any():
            return tuple(map(tuple, rows))
        return tuple(tuple(NOT_AVAILABLE if math.isnan(v) else v for v in row) for row in rows)

    def calvorotext(self, fluid, temperature, unit, key, mode):
        key = _key(key)
        texts = _compute(fluid, temperature, unit, key, mode).texts()[key]
        return tuple(tuple(text or NOT_AVAILABLE for text in row) for row in texts.tolist())

    def calvorounits(self, key):
        return _unit_of(key)

    def calvoroerror(self, fluid, temperature, unit, key):
        """The message that CALVORO's Err:502 stands for with the same arguments, in every
        cell of its array, as the error is in every cell of CALVORO's; "" where it gives
        numbers."""
        try:
            _compute(fluid, temperature, unit, _key(key), None)
            message = ""
        except IllegalArgumentException as error:
            message = error.Message
        return tuple((message,) * len(row) for row in _rows(temperature))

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
