#!/usr/bin/python3
"""How far the program's values lie from the reference data in docs/reference/: the table of
the README's Accuracy section and of docs/accuracy.md, and the figure docs/accuracy.png.

    accuracy.py            writes the two tables between their marks, and the figure
    accuracy.py --check    exits 1, naming the file, when a table differs from the values

Each deviation is Calvoro's value divided by the reference value, less 1, at the reference's
own temperatures, computed by the module that the build made."""

from __future__ import annotations

import csv
import pathlib
import sys

import numpy as np

import calvoro

ROOT = pathlib.Path(__file__).resolve().parents[1]
REFERENCE = ROOT / "docs" / "reference" / "coolprop-8.0.0-101325Pa.csv"
DOCUMENTS = [ROOT / "README.md", ROOT / "docs" / "accuracy.md"]
FIGURE = ROOT / "docs" / "accuracy.png"
# Where each table stands in a document: between its two marks.
MARKS = {"summary": "<!-- the accuracy summary, made by scripts/accuracy.py -->",
         "table": "<!-- the accuracy table, made by scripts/accuracy.py -->"}
END = "<!-- end of what scripts/accuracy.py made -->"


def reference() -> dict[str, dict[str, np.ndarray]]:
    """The reference's columns, fluid by fluid, in the file's order."""
    rows: dict[str, list[dict[str, str]]] = {}
    with REFERENCE.open(newline="") as f:
        for row in csv.DictReader(f):
            rows.setdefault(row["fluid"], []).append(row)
    return {fluid: {key: np.array([r[key] for r in fluid_rows], dtype=object if key in ("fluid", "basis") else float)
                    for key in fluid_rows[0]}
            for fluid, fluid_rows in rows.items()}


def deviations() -> dict[str, tuple[np.ndarray, dict[str, np.ndarray]]]:
    """For each fluid of the reference: its temperatures, and each property's deviation."""
    result = {}
    for fluid, columns in reference().items():
        T = columns["T_K"]
        ours = calvoro.properties(fluid, T)
        result[fluid] = (T, {key: getattr(ours, key) / columns[key] - 1
                             for key in calvoro.property_keys() if key in columns})
    return result


def percent(x: float) -> str:
    """A deviation in per cent with its sign, to one place; one that rounds to 0 is 0.0."""
    text = f"{100 * x:+.1f}"
    return "0.0" if float(text) == 0 else text


def summary() -> str:
    """A row per fluid and a column per property: the largest deviation, in per cent."""
    keys = [key for key in calvoro.property_keys() if key in next(iter(reference().values()))]
    lines = ["| Fluid | " + " | ".join(keys) + " |", "|---|" + "---|" * len(keys)]
    found = deviations()
    for f in calvoro.fluids():
        if f.short_name not in found:
            lines.append(f"| {f.name} | " + " | ".join("–" for _ in keys) + " |")
            continue
        by_key = found[f.short_name][1]
        cells = [percent(by_key[key][np.argmax(np.abs(by_key[key]))]) for key in keys]
        lines.append(f"| {f.name} | " + " | ".join(cells) + " |")
    return "\n".join(lines) + "\n\n" + notes()


def notes() -> str:
    """What the table does not say: where a correlation departs from how the fluid behaves."""
    water = reference()["water"]
    T, beta = water["T_K"], water["beta"]
    change = int(np.nonzero(np.diff(np.sign(beta)))[0][0])
    # Where the reference's beta changes sign, by a straight line between its two points.
    zero = T[change] - beta[change] * (T[change + 1] - T[change]) / (beta[change + 1] - beta[change])
    warm = T > 293.15
    beta_warm = np.max(np.abs(deviations()["water"][1]["beta"][warm]))

    fine = np.linspace(273.16, 423.16, 15001)[1:-1]
    least = {}
    for fluid in ("glycol", "glycol50", "glycol30"):
        mu = calvoro.properties(fluid, fine).mu
        least[fluid] = (fine[np.argmin(mu)] - 273.15, mu.min() * 1e3, mu[-1] * 1e3)

    gas = np.linspace(273.16, 573.16, 3001)[1:-1]
    ideal = 101325 * 0.0440095 / (8.314462618 * gas)  # p M / (R T), M of CO2 in kg/mol
    below = calvoro.properties("co2", gas).rho / ideal - 1
    # Where the reference ends short of an interval, the fits beyond it are not compared.
    intervals = {f.short_name: f for f in calvoro.fluids()}
    short = {fluid: columns["T_K"].max() for fluid, columns in reference().items()
             if columns["T_K"].max() < intervals[fluid].high - 1}
    names = [intervals[fluid].name for fluid in short]
    ends = sorted({f"{top:.1f} K" for top in short.values()})
    stops = (f"- Where the reference stops: it covers each interval from 0.5 K inside its ends, "
             f"but for {' and '.join(names)} it stops at {' and '.join(ends)}. Their fits from "
             f"there to {intervals[next(iter(short))].high:g} K, where the viscosity turns up, "
             "are not compared.")
    return "\n".join([
        stops,
        f"- Water's β: the reference's is negative below {zero:.1f} K (about 4 °C), where water "
        "is densest; the program's density has no such maximum, so its β stays positive down to "
        "273.16 K and the ratio there is unbounded. Above 293.15 K (20 °C) the program's β lies "
        f"within {100 * beta_warm:.0f}% of the reference.",
        f"- Ethylene glycol's viscosity: the pure glycol's fit falls to {least['glycol'][1]:.2f} "
        f"mPa·s near {least['glycol'][0]:.0f} °C and rises again to {least['glycol'][2]:.2f} "
        f"mPa·s at the interval's end; the 50% and 30% fits have their least near "
        f"{least['glycol50'][0]:.0f} °C and {least['glycol30'][0]:.0f} °C. Real glycol's "
        "viscosity falls all the way: near the ends of their intervals these fits are not to be "
        "trusted.",
        f"- Carbon dioxide's density lies up to {-100 * below.min():.1f}% below the ideal-gas "
        f"density p·M/(R·T) at 101325 Pa (near {gas[np.argmin(below)]:.0f} K), whereas real CO₂ "
        "at 1 atm lies slightly above it.",
        "- Pure ethylene glycol has no reference: CoolProp has none.",
    ])


def table() -> str:
    """The Markdown table: a row per fluid and property, the largest deviation with where it
    lies, and the mean of the deviations' sizes."""
    lines = ["| Fluid | Property | Largest deviation (%) | at T (K) | Mean size (%) |",
             "|---|---|---|---|---|"]
    names = {f.short_name: f.name for f in calvoro.fluids()}
    found = deviations()
    for fluid in (f.short_name for f in calvoro.fluids()):
        if fluid not in found:
            lines.append(f"| {names[fluid]} | all | no reference | | |")
            continue
        T, by_key = found[fluid]
        for key, d in by_key.items():
            at = int(np.argmax(np.abs(d)))
            lines.append(f"| {names[fluid]} | {key} | {percent(d[at])} | {T[at]:.1f} | "
                         f"{100 * np.mean(np.abs(d)):.1f} |")
    return "\n".join(lines)


def with_tables(text: str) -> str:
    """The document with each table it has made anew between its marks."""
    made = {"summary": summary, "table": table}
    for kind, mark in MARKS.items():
        if mark in text:
            begin = text.index(mark) + len(mark)
            end = text.index(END, begin)
            text = text[:begin] + "\n" + made[kind]() + "\n" + text[end:]
    return text


def figure(path: pathlib.Path) -> None:
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    from calvoro import _core

    symbols = {row[0]: row[3] for row in _core.property_table()}
    names = {f.short_name: f.name for f in calvoro.fluids()}
    found = deviations()
    fig, axes = plt.subplots(4, 2, figsize=(10, 11), sharex=False, layout="constrained")
    shown = [f.short_name for f in calvoro.fluids() if f.short_name in found]
    for ax, fluid in zip(axes.flat, shown):
        T, by_key = found[fluid]
        for key, d in by_key.items():
            ax.plot(T, 100 * d, label=symbols[key])
        ax.axhline(0, color="0.6", linewidth=0.8)
        # Water's beta leaves every scale where the reference's changes sign.
        low, high = ax.get_ylim()
        ax.set_ylim(max(low, -40), min(high, 60))
        ax.set_title(names[fluid], fontsize="medium")
        ax.set_xlabel("Temperature (K)")
        ax.set_ylabel("Deviation (%)")
        ax.grid(True, alpha=0.3)
    for ax in axes.flat[len(shown):]:
        ax.remove()
    # The properties have the same colours in every panel: one legend says them.
    axes.flat[0].legend(loc="lower left", ncols=4, fontsize="small")
    fig.suptitle("Calvoro ÷ CoolProp 8.0.0 at 101325 Pa, less 1")
    fig.savefig(path, dpi=80)


def main(argv: list[str]) -> int:
    if argv[1:] == ["--check"]:
        stale = [d for d in DOCUMENTS if with_tables(d.read_text(encoding="utf-8"))
                 != d.read_text(encoding="utf-8")]
        for d in stale:
            print(f"accuracy: {d.relative_to(ROOT)} differs from the values: run make accuracy",
                  file=sys.stderr)
        return 1 if stale else 0
    for d in DOCUMENTS:
        d.write_text(with_tables(d.read_text(encoding="utf-8")), encoding="utf-8")
    figure(FIGURE)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
