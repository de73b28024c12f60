"""The Python module's speed, each figure beside its floor measured in the same run.

Every round runs each measurement once, in shuffled order:
- properties("water", a), a million temperatures inside the interval, on one thread and on
  the module's default count, and on one thread into an earlier result with out=;
- properties("water", b), ten million temperatures, on the default count;
- a new block of a million doubles for each quantity filled by NumPy, as large as a result's
  one block, so that it too comes from fresh pages; and the arrays of a million doubles filled
  again: the floors of writing a result into new and into reused memory;
- the same points through the core's per-point steps in a plain C++ loop (python_floor);
- water's correlations written in NumPy as a user would write them, on a and on b;
- one scalar call, and a call of the module's cheapest function;
- calvoro-plot water mu -o FILE.png, and a Python one-liner that imports matplotlib with Agg,
  plots two points and saves a PNG;
- where numba is installed, water's correlations as a numba @njit(parallel=True) kernel writing
  into arrays allocated once, on one thread and on every thread, beside properties() into an
  earlier result with out=: the peer a user would pick.

Usage: python_bench.py PYTHON_FLOOR CALVORO_PLOT ROUNDS (with the module on PYTHONPATH)
"""

import os
import subprocess
import sys
import tempfile
import time
import timeit

import numpy as np

import calvoro
import shuffled
from calvoro import _core
from shuffled import report


def numpy_water(T):
    """Water as a user writes it in NumPy: the powers with np.power, then the formulas."""
    T05 = np.power(T, 0.5)
    T15 = np.power(T, 1.5)
    T2 = np.power(T, 2)
    T25 = np.power(T, 2.5)
    rho = -342.584 + 164.103 * T05 - 5.01225 * T
    mu = 31.6371 - 6.37804 * T05 + 0.485827 * T - 0.016519 * T15 + 0.000211278 * T2
    mu = mu * mu * mu
    nu = mu / rho
    cp = 3805070.0 - 1028080.0 * T05 + 111160.0 * T - 6005.26 * T15 + 162.081 * T2 - 1.7482 * T25
    k = -2.76131 + 0.340118 * T05 - 0.00838245 * T
    Pr = (mu * cp) / k
    alpha = nu / Pr
    beta = -(164.103 / (2 * T05) - 5.01225) / rho
    return T, rho, mu, nu, cp, k, Pr, alpha, beta


def numba_water():
    """Water's correlations as a numba user writes them: one parallel loop over the points,
    into arrays allocated once. None where numba is not installed."""
    try:
        import numba
    except ImportError:
        return None

    @numba.njit(parallel=True, fastmath=False)
    def water(T, rho, mu, nu, cp, k, Pr, alpha, beta):
        for i in numba.prange(T.size):
            t = T[i]
            t05 = t ** 0.5
            t15 = t ** 1.5
            t2 = t ** 2
            t25 = t ** 2.5
            r = -342.584 + 164.103 * t05 - 5.01225 * t
            m = 31.6371 - 6.37804 * t05 + 0.485827 * t - 0.016519 * t15 + 0.000211278 * t2
            m = m * m * m
            c = 3805070.0 - 1028080.0 * t05 + 111160.0 * t - 6005.26 * t15 + 162.081 * t2 - 1.7482 * t25
            kk = -2.76131 + 0.340118 * t05 - 0.00838245 * t
            rho[i], mu[i], nu[i], cp[i], k[i] = r, m, m / r, c, kk
            Pr[i] = (m * c) / kk
            alpha[i] = (m / r) / Pr[i]
            beta[i] = -(164.103 / (2 * t05) - 5.01225) / r

    return numba, water


def main():
    floor_program, plot_program, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
    a = np.linspace(280.0, 390.0, 1_000_000)
    b = np.linspace(280.0, 390.0, 10_000_000)
    previous = calvoro.properties("water", a)
    # A result's quantities: T and every property, each an array of a's shape.
    quantities = 1 + len(calvoro.property_keys())
    reused = [np.empty(a.shape) for _ in range(quantities)]
    calls = 20_000

    with tempfile.NamedTemporaryFile(suffix=".f64") as points, tempfile.TemporaryDirectory() as out:
        points.write(a.tobytes())
        points.flush()

        def cpp_loop():
            out = subprocess.run([floor_program, points.name], check=True, capture_output=True,
                                 text=True).stdout
            return float(out) / 1000

        def on_threads(count, f):
            previous = calvoro.get_num_threads()
            calvoro.set_num_threads(count)
            try:
                return f()
            finally:
                calvoro.set_num_threads(previous)

        def once(f):
            return timeit.timeit(f, number=1)

        def new_block():
            np.empty((quantities,) + a.shape).fill(1.0)

        def arrays_again():
            for array in reused:
                array.fill(1.0)

        def process(*command):
            start = time.perf_counter()
            subprocess.run(command, check=True)
            return time.perf_counter() - start

        plot_floor = (
            "import matplotlib; matplotlib.use('Agg'); import matplotlib.pyplot as plt; "
            f"plt.plot([0, 1], [0, 1]); plt.savefig({os.path.join(out, 'floor.png')!r})"
        )

        measurements = {
            "module": lambda: once(lambda: on_threads(1, lambda: calvoro.properties("water", a))),
            "module, all threads": lambda: once(lambda: calvoro.properties("water", a)),
            "module, out=": lambda: once(
                lambda: on_threads(1, lambda: calvoro.properties("water", a, out=previous))),
            "module, 1e7, all threads": lambda: once(lambda: calvoro.properties("water", b)),
            "numpy, 1e7": lambda: once(lambda: numpy_water(b)),
            "new memory": lambda: once(new_block),
            "reused memory": lambda: once(arrays_again),
            "cpp": cpp_loop,
            "numpy": lambda: once(lambda: numpy_water(a)),
            "scalar": lambda: timeit.timeit(lambda: calvoro.properties("water", 300.0),
                                            number=calls) / calls,
            "identity": lambda: timeit.timeit(lambda: _core._identity(300.0), number=calls) / calls,
            "plot": lambda: process(plot_program, "water", "mu", "-o", os.path.join(out, "x.png")),
            "plot floor": lambda: process(sys.executable, "-c", plot_floor),
        }
        peer = numba_water()
        if peer:
            numba, water = peer
            arrays = [np.empty(a.shape) for _ in range(8)]
            water(a, *arrays)  # compiled here, not in a round

            def numba_on(count):
                numba.set_num_threads(count)
                return once(lambda: water(a, *arrays))

            measurements["numba, 1 thread"] = lambda: numba_on(1)
            measurements["numba, all threads"] = lambda: numba_on(numba.config.NUMBA_NUM_THREADS)
            measurements["module, out=, all threads"] = lambda: once(
                lambda: calvoro.properties("water", a, out=previous))
        times = shuffled.rounds(measurements, rounds)

    ms = {name: [t * 1e3 for t in v] for name, v in times.items()}
    us = {name: [t * 1e6 for t in v] for name, v in times.items()}
    report("properties, 1e6 points", ms["module"], "the core's steps in a C++ loop", ms["cpp"],
           "ms", 1.3)
    report("properties, 1e6 points", ms["module"], "water written in NumPy", ms["numpy"], "ms", 0.5)
    report("properties, 1e6 points", ms["module"], f"{quantities} doubles a point, a new block filled",
           ms["new memory"], "ms", 2)
    report("  with out=", ms["module, out="], "the same arrays filled again", ms["reused memory"],
           "ms", 3)
    report(f"  on {calvoro.get_num_threads()} threads", ms["module, all threads"],
           "water written in NumPy", ms["numpy"], "ms", None)
    report(f"properties, 1e7 points, {calvoro.get_num_threads()} threads",
           ms["module, 1e7, all threads"], "water written in NumPy", ms["numpy, 1e7"], "ms", 0.1)
    report("properties, one point", us["scalar"], "_identity(300.0)", us["identity"], "us", 6)
    report("calvoro-plot water mu", ms["plot"], "matplotlib, two points to PNG",
           ms["plot floor"], "ms", 1.5)
    if "numba, 1 thread" in ms:
        report("properties, 1e6 points, out=, one thread", ms["module, out="],
               "numba parallel kernel into arrays, one thread", ms["numba, 1 thread"], "ms", 0.8)
        report(f"properties, 1e6 points, out=, {calvoro.get_num_threads()} threads",
               ms["module, out=, all threads"], "numba parallel kernel, every thread",
               ms["numba, all threads"], "ms", 1.0)
    else:
        print("(numba is not installed: python3-numba gives the line against it)")


if __name__ == "__main__":
    main()
