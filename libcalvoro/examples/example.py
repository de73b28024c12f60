"""libcalvoro from Python, through ctypes (the module calvoro is the richer way)."""

import ctypes

lib = ctypes.CDLL("libcalvoro.so.1")
size_t, double = ctypes.c_size_t, ctypes.c_double
lib.calvoro_quantity_count.restype = size_t
lib.calvoro_compute.argtypes = [size_t, size_t, ctypes.POINTER(double), size_t,
                                ctypes.POINTER(double), ctypes.c_int, ctypes.POINTER(size_t)]
lib.calvoro_refusal_message.argtypes = [size_t, size_t, double, ctypes.c_char_p, size_t,
                                        ctypes.POINTER(size_t)]
lib.calvoro_text.argtypes = [double, ctypes.c_char_p, size_t, ctypes.POINTER(size_t)]
OK, OUT_OF_RANGE, REFUSE, NAN = 0, 6, 0, 1


def index(find, name):
    found = size_t()
    if find(name.encode(), ctypes.byref(found)) != OK:
        raise ValueError(f"unknown name {name!r}")
    return found


def show(fluid_name, unit_name, t, mode):
    fluid, unit = index(lib.calvoro_fluid_find, fluid_name), index(lib.calvoro_unit_find, unit_name)
    n, quantities = len(t), lib.calvoro_quantity_count()
    given, block, refused = (double * n)(*t), (double * (quantities * n))(), size_t()
    status = lib.calvoro_compute(fluid, unit, given, n, block, mode, ctypes.byref(refused))
    if status == OUT_OF_RANGE:
        message = ctypes.create_string_buffer(200)
        lib.calvoro_refusal_message(fluid, unit, t[refused.value], message, 200, None)
        given = "%.17g" % t[refused.value]
        print(f"refused {fluid_name} {unit_name} {refused.value} {given} {message.value.decode()}")
        return
    if status != OK:
        raise RuntimeError(ctypes.cast(lib.calvoro_status_text(status), ctypes.c_char_p).value)
    for i in range(n):
        values = " ".join("%.17g" % block[q * n + i] for q in range(quantities))
        print(f"point {fluid_name} {unit_name} {'%.17g' % t[i]} {values}")


show("water", "K", [280, 300.5, 350], REFUSE)
show("air", "C", [-50, 20, 200], REFUSE)
show("glycol50", "F", [68, 212], REFUSE)
show("helium", "R", [500, 700], REFUSE)
show("co2", "K", [250, 300, 600], NAN)
show("water", "K", [300, 400], REFUSE)
