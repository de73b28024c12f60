"""What the Python benchmarks share: rounds in shuffled order, and their lines beside floors."""

import random
import statistics


def rounds(measurements, count):
    """Each measurement once to warm up, then `count` rounds of all of them in a shuffled order,
    so that a slow spell of the machine falls on figures and floors alike: name -> times."""
    for measure in measurements.values():
        measure()
    times = {name: [] for name in measurements}
    order = list(measurements)
    shuffle = random.Random(12345)
    for _ in range(count):
        shuffle.shuffle(order)
        for name in order:
            times[name].append(measurements[name]())
    return times


def stats(values):
    return statistics.median(values), min(values), max(values)


def report(name, value, floor_name, floor, unit, target):
    """One line in the form of bench/ratio_report.h, naming its floor; a target of None marks a
    reference line."""
    v, f = stats(value), stats(floor)
    ratio = v[0] / f[0]
    line = (
        f"{name:<36} {v[0]:9.3f} {unit:<2} [{v[1]:.3f}, {v[2]:.3f}]  "
        f"/ {floor_name} {f[0]:.3f} [{f[1]:.3f}, {f[2]:.3f}]  "
        f"ratio {ratio:5.2f} [{v[1] / f[1]:.2f}, {v[2] / f[2]:.2f}]"
    )
    if target is None:
        line += "  reference"
    else:
        line += f"  target <= {target:.2f}  {'holds' if ratio <= target else 'DOES NOT HOLD'}"
    print(line)
