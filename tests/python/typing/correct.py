# Code a user writes: mypy --strict must take all of it.
from typing import Any

import numpy as np
import numpy.typing as npt

import calvoro

one: float = calvoro.properties("water", 300.0).rho
also: float = calvoro.properties("water", 300, "K", out_of_range="nan").Pr
mean: float = calvoro.properties("water", np.linspace(280, 300, 5)).rho.mean()
grid: npt.NDArray[np.float64] = calvoro.properties("air", [[300, 310]], "C", units="us").mu
text: str = calvoro.properties("water", 300).texts()["rho"].upper()
shape: tuple[int, ...] = calvoro.properties("air", [300.0]).texts()["mu"].shape
# NumPy 1.24 types no function of numpy.ma: its arrays come untyped, and so do these results.
hidden = np.ma.masked_greater([300.0, 600.0], 500.0)  # type: ignore[no-untyped-call]
masked = calvoro.properties("air", hidden).rho.mask
given: np.ma.MaskedArray[Any, Any] = hidden
typed: np.ma.MaskedArray[Any, Any] = calvoro.properties("air", given).rho
pairs: dict[str, float] = dict(calvoro.properties("co2", 300.0))
names: list[str] = [f.short_name for f in calvoro.fluids()]
keys: list[str] = calvoro.property_keys()
units: dict[str, str] = calvoro.properties("air", 300.0, units={"mu": "cP"}).units
frame = calvoro.table("air,water", [300, 310], "K", "engineering", out_of_range="skip")
axes = calvoro.plot("water", ["mu", "k"], np.linspace(280, 380, 20), log_y=True)
first = axes[0]
