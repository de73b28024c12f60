"""Large arrays on the module's own threads, and out= for calls in a loop."""

import multiprocessing
import os
import subprocess
import sys
import threading
import time

import numpy as np
import pytest

import calvoro

KEYS = ["T", *calvoro.property_keys()]


def bits(values):
    return np.asarray(values, dtype=np.float64).view(np.uint64)


@pytest.fixture
def threads():
    previous = calvoro.get_num_threads()
    yield calvoro.set_num_threads
    calvoro.set_num_threads(previous)


def points():
    # Six chunks and a part, with points outside the interval scattered through them.
    T = np.linspace(270.0, 400.0, 6 * 65536 + 1234)
    return T.reshape(2, -1)


@pytest.mark.parametrize("units", [None, "us"])
def test_any_thread_count_gives_the_same_doubles(threads, units):
    T = points()
    threads(1)
    alone = calvoro.properties("water", T, out_of_range="nan", units=units)
    for count in (2, 3, 7):
        threads(count)
        many = calvoro.properties("water", T, out_of_range="nan", units=units)
        for key in KEYS:
            assert (bits(many[key]) == bits(alone[key])).all(), (count, key)


@pytest.mark.parametrize("unit, units", [("K", None), ("C", "us")])
def test_a_masked_array_gives_the_same_doubles_on_any_thread_count(threads, unit, units):
    # Masked runs across every chunk, and points outside the interval hidden among them.
    kelvin = np.linspace(270.0, 400.0, 6 * 65536 + 1234)
    hidden = (np.arange(kelvin.size) % 1000 < 7) | (kelvin < 274.0) | (kelvin > 393.0)
    T = kelvin - 273.15 if unit == "C" else kelvin
    given = np.ma.masked_array(T, mask=hidden)
    threads(1)
    alone = calvoro.properties("water", given, unit, units=units)
    for count in (3, 7):
        threads(count)
        many = calvoro.properties("water", given, unit, units=units)
        for key in KEYS:
            assert (many[key].mask == hidden).all(), (count, key)
            assert (bits(many[key].data[~hidden]) == bits(alone[key].data[~hidden])).all(), (count, key)
    # The first point refused is the first not hidden, in whatever chunk it lies.
    given.mask[4 * 65536 + 11] = False
    given.data[4 * 65536 + 11] = 500.0
    with pytest.raises(ValueError, match=rf"at index {4 * 65536 + 11}\."):
        calvoro.properties("water", given, unit)


@pytest.mark.parametrize("unit, given, units", [("K", (280.0, 390.0), None),
                                                ("F", (40.0, 240.0), "us")])
def test_t_is_the_given_temperature_in_every_chunk(threads, unit, given, units):
    T = np.linspace(*given, 6 * 65536 + 1234)
    for count in (1, 3):
        threads(count)
        p = calvoro.properties("water", T, unit, units=units)
        assert (bits(p.T) == bits(T)).all(), count
        p.T[:] = 0
        calvoro.properties("water", T, unit, units=units, out=p)
        assert (bits(p.T) == bits(T)).all(), count


def test_the_first_refused_point_is_named_whatever_the_threads(threads):
    T = np.full(5 * 65536, 300.0)
    T[3 * 65536 + 17] = 450.0  # in the fourth chunk
    T[-1] = 100.0  # and a later one in the last
    for count in (1, 4):
        threads(count)
        with pytest.raises(ValueError, match=rf"Refused: 450 Kelvin at index {3 * 65536 + 17}\."):
            calvoro.properties("water", T)


def test_the_thread_count_is_set_and_refused_as_documented(threads):
    assert calvoro.get_num_threads() == len(os.sched_getaffinity(0)) or \
        "CALVORO_NUM_THREADS" in os.environ
    for good in (1, 1024, 3):  # both ends of what is documented
        threads(good)
        assert calvoro.get_num_threads() == good
    for bad in (0, -1, 1025, 2.0, "4", True):
        with pytest.raises(ValueError, match="set_num_threads takes a whole number"):
            calvoro.set_num_threads(bad)
    assert calvoro.get_num_threads() == 3

    run = [sys.executable, "-c", "import calvoro; print(calvoro.get_num_threads())"]
    env = dict(os.environ, CALVORO_NUM_THREADS="5")
    assert subprocess.run(run, env=env, capture_output=True, text=True).stdout == "5\n"
    for bad in ("many", "4x", "0", "1025", "-2"):
        env["CALVORO_NUM_THREADS"] = bad
        done = subprocess.run(run, env=env, capture_output=True, text=True)
        assert done.stdout == f"{len(os.sched_getaffinity(0))}\n", bad
        assert f"CALVORO_NUM_THREADS={bad} is not a whole number" in done.stderr


def test_callers_on_one_pool_each_get_their_own_points(threads):
    # Several threads of the caller's, each with arrays of many chunks, on one pool of four:
    # while one call holds the workers, the others compute on their own thread, and no chunk
    # is taken from, or given to, another call.
    threads(4)
    cases = [("water", np.linspace(280.0, 390.0, 9 * 65536 + 5)),
             ("air", np.linspace(210.0, 490.0, 7 * 65536 + 3)),
             ("helium", np.linspace(210.0, 390.0, 8 * 65536 + 1)),
             ("glycol30", np.linspace(280.0, 420.0, 6 * 65536 + 7))]
    expected = [calvoro.properties(fluid, T) for fluid, T in cases]
    outs = [calvoro.properties(fluid, T) for fluid, T in cases]
    start = threading.Barrier(len(cases))
    wrong = []

    def compute(n):
        fluid, T = cases[n]
        start.wait()
        for _ in range(20):
            for key in KEYS:
                outs[n][key][:] = 0
            calvoro.properties(fluid, T, out=outs[n])
            wrong.extend((fluid, key) for key in KEYS
                         if not (bits(outs[n][key]) == bits(expected[n][key])).all())

    callers = [threading.Thread(target=compute, args=(n,), daemon=True) for n in range(len(cases))]
    for caller in callers:
        caller.start()
    deadline = time.monotonic() + 120  # a call whose chunks another took never returns
    for caller in callers:
        caller.join(timeout=max(0.0, deadline - time.monotonic()))
    assert not any(caller.is_alive() for caller in callers), "a call never returned"
    assert not wrong


INTERRUPTED = """
import os, signal, sys, threading, time
import numpy as np
import calvoro

calvoro.set_num_threads(int(sys.argv[1]))
T = np.linspace(280.0, 390.0, 6 * 2**20 + 5)
p = calvoro.properties("water", T)
spot = calvoro.properties("water", T[::1000]).rho


def attempt():
    # Ctrl-C once the call has written its first values; True when it ended the call before
    # the last chunk was written. A machine too busy to run the watcher in time finishes the
    # call first: the caller tries again.
    p.rho[:] = 0.0
    def watch():
        while p.rho[0] == 0.0:
            pass
        os.kill(os.getpid(), signal.SIGINT)
    watcher = threading.Thread(target=watch)
    watcher.start()
    raised = False
    try:
        calvoro.properties("water", T, out=p)
        watcher.join()
        time.sleep(0.5)  # a signal after the call is raised here
    except KeyboardInterrupt:
        raised = True
    watcher.join()
    return raised, p.rho[-1] == 0.0


for _ in range(20):
    raised, stopped = attempt()
    assert raised
    if stopped:
        break
else:
    sys.exit("Ctrl-C never ended a call before its end")
# The pool computes as before, and a handler of the program's own stops nothing.
assert (calvoro.properties("water", T, out=p).rho[::1000] == spot).all()
heard = []
signal.signal(signal.SIGINT, lambda *_: heard.append(1))
raised, stopped = attempt()
assert not raised and not stopped and heard == [1]
assert (p.rho[::1000] == spot).all()
print("ok")
"""


@pytest.mark.parametrize("count", [1, 4])
def test_ctrl_c_ends_a_call_and_the_pool_goes_on(count):
    done = subprocess.run([sys.executable, "-c", INTERRUPTED, str(count)], capture_output=True,
                          text=True, timeout=600)
    assert (done.returncode, done.stdout) == (0, "ok\n"), done.stderr


def _child(queue):
    queue.put(float(calvoro.properties("water", np.full(4 * 65536, 300.0)).rho[-1]))


def test_a_forked_child_computes_on_threads_of_its_own(threads):
    threads(4)
    calvoro.properties("water", np.full(4 * 65536, 300.0))  # the parent's pool is running
    context = multiprocessing.get_context("fork")
    queue = context.Queue()
    child = context.Process(target=_child, args=(queue,))
    child.start()
    assert queue.get(timeout=60) == 996.0883367447552
    child.join(timeout=60)
    assert child.exitcode == 0


def test_out_writes_an_earlier_result_again():
    T = np.linspace(280.0, 390.0, 1000).reshape(10, 100)
    previous = calvoro.properties("air", T - 250.0, "C")
    arrays = {key: previous[key] for key in KEYS}
    again = calvoro.properties("water", T, out=previous)
    assert again is previous and again.fluid == "Water" and again.unit == "Kelvin"
    fresh = calvoro.properties("water", T)
    for key in KEYS:
        assert again[key] is arrays[key], key  # the same arrays, written in place
        assert (bits(again[key]) == bits(fresh[key])).all(), key


@pytest.mark.parametrize("out, temperature, error, message", [
    ("other shape", np.full(4, 300.0), ValueError, "another shape"),
    ("same size, other shape", np.full((1, 3), 300.0), ValueError, "another shape"),
    ("masked result", np.full(3, 300.0), ValueError, "is not an array"),
    ("scalar", 300.0, TypeError, "one temperature gives floats"),
    ("not a result", np.full(3, 300.0), TypeError, "earlier result of calvoro.properties"),
    ("of one point", np.full(3, 300.0), ValueError, "is not an array"),
    ("masked input", np.ma.masked_array([300.0, 310.0, 320.0]), ValueError, "masked"),
])
def test_out_refuses_what_it_cannot_take(out, temperature, error, message):
    given = {"other shape": calvoro.properties("water", np.full(3, 300.0)),
             "same size, other shape": calvoro.properties("water", np.full(3, 300.0)),
             "masked result": calvoro.properties("water", np.ma.masked_greater([300.0, 310, 450], 400)),
             "scalar": calvoro.properties("water", np.full(3, 300.0)),
             "not a result": {key: np.zeros(3) for key in KEYS},
             "of one point": calvoro.properties("water", 300.0),
             "masked input": calvoro.properties("water", np.full(3, 300.0))}[out]
    with pytest.raises(error, match=message):
        calvoro.properties("water", temperature, out=given)
