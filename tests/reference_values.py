"""Independent reference values for the exact pins in fluids_test.cpp.

Python floats are IEEE doubles and every operation below rounds once, in the written order,
so these are the doubles the C++ code must produce bit for bit. Every power and logarithm is
the double nearest the exact value, formed here from exact arithmetic (whole numbers,
fractions and 80-digit decimals) and never from a C library's pow or log.
Run: python3 tests/reference_values.py
"""
import math
from decimal import Decimal, ROUND_HALF_EVEN, localcontext
from fractions import Fraction


def rounded_root_power(T, k):
    """sqrt(T^k), the double nearest it, half-way cases to even, from whole numbers alone.

    q = floor(sqrt(T^k) 2^200) has 200 bits more than a double: no midpoint between two
    doubles lies strictly between q and q + 1, so (q + 1/2) 2^-200 rounds as the root does,
    and q itself where the root is exact."""
    if T == 0:
        return 0.0
    f = Fraction(T) ** k
    n, d = f.numerator, f.denominator  # sqrt(n / d) = sqrt(n d) / d
    q = math.isqrt(n * d * 4**200)
    exact = q * q == n * d * 4**200
    try:
        return float(Fraction(2 * q + (0 if exact else 1), d * 2**201))
    except OverflowError:  # rounds beyond the largest double
        return math.inf


def rounded_decimal(value):
    """The double nearest an 80-digit Decimal, checked to lie far from every midpoint, so that
    the exact value it stands for rounds to the same double."""
    r = float(value)
    v = Fraction(value)
    for neighbour in (math.nextafter(r, -math.inf), math.nextafter(r, math.inf)):
        midpoint = (Fraction(r) + Fraction(neighbour)) / 2
        assert abs(v - midpoint) > abs(v) * Fraction(1, 10**70), value
    return r


def rounded_pow(x, y):
    """x^y, the double nearest it."""
    with localcontext() as c:
        c.prec = 80
        return rounded_decimal(Decimal(x) ** Decimal(y))


def rounded_ln(x):
    """ln x, the double nearest it."""
    with localcontext() as c:
        c.prec = 80
        return rounded_decimal(Decimal(x).ln())


def power_of_ten(e):
    """10^e, the double nearest it."""
    return float(Fraction(10) ** e)


def powers(T):
    return dict(T=T, T05=math.sqrt(T), T15=rounded_root_power(T, 3), T2=T * T,
                T25=rounded_root_power(T, 5))


def frame(T, rho, mu_fn, cube, cp_fn, k_fn, alpha_fn=None, beta_fn=None):
    p = powers(T)
    r = {}
    r["rho"] = rho(**p)
    mu = mu_fn(**p)
    if cube:
        mu = mu * mu * mu
    r["mu"] = mu
    r["nu"] = r["mu"] / r["rho"]
    r["cp"] = cp_fn(**p)
    r["k"] = k_fn(**p)
    r["Pr"] = (r["mu"] * r["cp"]) / r["k"]
    r["alpha"] = alpha_fn(**p) if alpha_fn else r["nu"] / r["Pr"]
    r["beta"] = beta_fn(r["rho"], **p) if beta_fn else 1 / T
    return r


FLUIDS = {
    "Air": lambda T: frame(
        T,
        lambda T, T05, T15, T2, T25: 351.99 / T + 344.84 / (T * T),
        lambda T, T05, T15, T2, T25: 1.459e-06 * T15 / (T + 109.1), False,
        lambda T, T05, T15, T2, T25: 1030.5 - 0.19975 * T + 0.00039734 * T * T,
        lambda T, T05, T15, T2, T25: 0.002334 * T15 / (T + 164.54)),
    "Water": lambda T: frame(
        T,
        lambda T, T05, T15, T2, T25: -342.584 + 164.103 * T05 - 5.01225 * T,
        lambda T, T05, T15, T2, T25: 31.6371 - 6.37804 * T05 + 0.485827 * T - 0.016519 * T15 + 0.000211278 * T2, True,
        lambda T, T05, T15, T2, T25: 3805070 - 1028080 * T05 + 111160 * T - 6005.26 * T15 + 162.081 * T2 - 1.7482 * T25,
        lambda T, T05, T15, T2, T25: -2.76131 + 0.340118 * T05 - 0.00838245 * T,
        beta_fn=lambda rho, T, T05, T15, T2, T25: -(164.103 / (2 * T05) + -5.01225) / rho),
    "Carbon Dioxide": lambda T: frame(
        T,
        lambda T, T05, T15, T2, T25: 9.08765 - 0.638091 * T05 + 0.0124355 * T,
        lambda T, T05, T15, T2, T25: 0.00818801 + 0.00109054 * T05 - 8.21403e-06 * T, True,
        lambda T, T05, T15, T2, T25: 22.0999 + 59.6828 * T05 - 0.678364 * T,
        lambda T, T05, T15, T2, T25: -0.00202535 - 0.000485225 * T05 + 9.05949e-05 * T),
    "Argon": lambda T: frame(
        T,
        lambda T, T05, T15, T2, T25: 485.33 / T + 525.52 / T2,
        lambda T, T05, T15, T2, T25: (1.9263 * T15 / (140.54 + T)) * 1e-06, False,
        lambda T, T05, T15, T2, T25: 531.63 - 0.055815 * T + 7.3878e-05 * T2,
        lambda T, T05, T15, T2, T25: 0.0015359 * T15 / (150.12 + T),
        alpha_fn=lambda T, T05, T15, T2, T25: 1.228e-06 - 1.5062e-08 * T + 3.2629e-10 * T2 - 1.9055e-13 * T2 * T),
    "Helium": lambda T: frame(
        T,
        lambda T, T05, T15, T2, T25: 48.814 / T + 19.533 / T2,
        lambda T, T05, T15, T2, T25: (0.36932 * rounded_pow(T, 0.69879)) * 1e-06, False,
        lambda T, T05, T15, T2, T25: 5193.1,
        lambda T, T05, T15, T2, T25: -0.00778 + 0.00088343 * T - 1.6552e-06 * T2 + 1.5443e-09 * T2 * T,
        alpha_fn=lambda T, T05, T15, T2, T25: -2.6439e-05 + 4.0054e-07 * T + 9.3348e-10 * T2),
    "Nitrogen": lambda T: frame(
        T,
        lambda T, T05, T15, T2, T25: 340.47 / T + 314.25 / T2,
        lambda T, T05, T15, T2, T25: (1.4153 * T15 / (111.61 + T)) * 1e-06, False,
        lambda T, T05, T15, T2, T25: 1063.6 - 0.15783 * T + 0.00027622 * T2,
        lambda T, T05, T15, T2, T25: -0.00065326 + 0.00010606 * T - 5.783e-08 * T2,
        alpha_fn=lambda T, T05, T15, T2, T25: 2.041e-06 - 2.5939e-08 * T + 3.8951e-10 * T2 - 2.7423e-13 * T2 * T),
    "Ethylene Glycol (pure)": lambda T: frame(
        T,
        lambda T, T05, T15, T2, T25: 1457.87 - 15.91 * T05 - 0.23822 * T,
        lambda T, T05, T15, T2, T25: 716.119 - 154.425 * T05 + 12.5104 * T - 0.451017 * T15 + 0.00610317 * T2, True,
        lambda T, T05, T15, T2, T25: 1159.23 - 8.2399 * T05 + 4.66769 * T,
        lambda T, T05, T15, T2, T25: -0.797513 + 0.110425 * T05 - 0.00287622 * T,
        beta_fn=lambda rho, T, T05, T15, T2, T25: -(-15.91 / (2 * T05) + -0.23822) / rho),
    "Ethylene Glycol(50%)": lambda T: frame(
        T,
        lambda T, T05, T15, T2, T25: 1416.3 - 22.2397 * T05 + 0.0703129 * T,
        lambda T, T05, T15, T2, T25: 3.23858 - 0.310287 * T05 + 0.00761038 * T, True,
        lambda T, T05, T15, T2, T25: 4302.06 - 186.873 * T05 + 7.45361 * T,
        lambda T, T05, T15, T2, T25: -1.12878 + 0.151667 * T05 - 0.0035556 * T,
        beta_fn=lambda rho, T, T05, T15, T2, T25: -(-22.2397 / (2 * T05) + 0.0703129) / rho),
    "Ethylene Glycol(30%)": lambda T: frame(
        T,
        lambda T, T05, T15, T2, T25: 600.115 + 68.6483 * T05 - 2.51702 * T,
        lambda T, T05, T15, T2, T25: 107.562 - 22.4664 * T05 + 1.76552 * T - 0.0617784 * T15 + 0.000811582 * T2, True,
        lambda T, T05, T15, T2, T25: 1047.43 + 202.095 * T05 - 2.7069 * T,
        lambda T, T05, T15, T2, T25: -1.56126 + 0.216377 * T05 - 0.0056602 * T,
        beta_fn=lambda rho, T, T05, T15, T2, T25: -(68.6483 / (2 * T05) + -2.51702) / rho),
}

ORDER = ["rho", "mu", "nu", "cp", "k", "Pr", "alpha", "beta"]

# The unit box's conversions to kelvin, as written: Rankine by the rounded decimal factor.
TO_KELVIN = {
    "Celsius": lambda v: v + 273.15,
    "Fahrenheit": lambda v: (v - 32) * (5.0 / 9.0) + 273.15,
    "Rankine": lambda v: v * 0.555555556,
    "Kelvin": lambda v: v,
}

def out_of_range(low, high):
    """The window's out-of-range message, misspelt "betwen" as the program shows it."""
    return f"Value is out of range. Should be betwen {low}K and {high}K."


# The open interval of each fluid, in kelvin.
INTERVALS = {
    "Air": (200.0, 500.0),
    "Water": (273.16, 393.16),
    "Carbon Dioxide": (273.16, 573.16),
    "Argon": (200.0, 400.0),
    "Helium": (200.0, 400.0),
    "Nitrogen": (200.0, 400.0),
    "Ethylene Glycol (pure)": (273.16, 423.16),
    "Ethylene Glycol(50%)": (273.16, 423.16),
    "Ethylene Glycol(30%)": (273.16, 423.16),
}


def display_text(x):
    """The result box text of x, from the formatter's written steps on Python's decimals."""
    L = rounded_ln(abs(x)) / rounded_ln(10.0)
    t = -1 if L < 0 else 1
    a = abs(L)
    if round(a) < a:
        a += 0.5
    m = float(round(a)) - (1 if t == 1 else 0)
    e = t * m
    places = Decimal("1e-7")
    if -3 < m < 3:
        return format(Decimal(repr(x)).quantize(places, ROUND_HALF_EVEN).normalize(), "f")
    mantissa = Decimal(format(x / power_of_ten(int(e)), ".15g"))
    return format(mantissa.quantize(places, ROUND_HALF_EVEN).normalize(), "f") + "e" + str(int(e))


# Texts that a plausible slip changes: where pow(T, 2) and T * T differ in the last bit, and
# where rounding the 15-digit text instead of the shortest one gives another last digit.
SHOWN_CASES = [
    ("Ethylene Glycol (pure)", 418.61979745777046, "Pr"),
    ("Water", 380.7411290264534, "cp"),
    ("Water", 368.09961485351874, "mu"),
    ("Ethylene Glycol(30%)", 344.05256215697267, "mu"),
    ("Argon", 372.136, "cp"),
    ("Ethylene Glycol(30%)", 306.25, "k"),
]

# Temperatures where a regrouping changes the last bit: air's cp with c * (T * T), helium's k
# with c * (T2 * T).
EXACT_CASES = [("Air", 439.17), ("Helium", 309.04)]
# And a Fahrenheit value where v * q - 32 * q + 273.15 differs from (v - 32) * q + 273.15.
FAHRENHEIT = [525.37]

if __name__ == "__main__":
    for name, T in [(n, 300.0) for n in FLUIDS] + [("Water", 350.0), ("Carbon Dioxide", 550.0), ("Air", 499.0)] + EXACT_CASES:
        r = FLUIDS[name](T)
        print(f'{{"{name}", "{T:g}", {{' + ", ".join(r[p].hex() for p in ORDER) + "}},")
        print("   // " + " ".join(f"{r[p]:.6g}" for p in ORDER))
    # The rows of calvoro-table water --unit c --from 20 --to 40 --step 10.
    for celsius in (20, 30, 40):
        r = FLUIDS["Water"](celsius + 273.15)
        print(f"{celsius}: {display_text(celsius + 273.15)} " + " ".join(display_text(r[p]) for p in ORDER))
    for v in FAHRENHEIT:
        print(f'Fahrenheit {v!r}: {((v - 32) * (5.0 / 9.0) + 273.15).hex()}')
    for name, T, prop in SHOWN_CASES:
        shown = display_text(FLUIDS[name](T)[prop])
        print(f'{{"{name}", "{T!r}", {ORDER.index(prop)}, {(T * T).hex()}, "{shown}"}},')
