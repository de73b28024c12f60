#pragma once

// The arguments of properties() and its neighbours, each read and checked: a fluid, a unit,
// what to do outside an interval, a temperature, output units and only=. A wrong one raises
// the TypeError or ValueError that says what is wrong.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "calc/fluids.h"
#include "calc/properties.h"
#include "python/module.h"
#include "units/output_units.h"

namespace calvoro::module {

// The name of an object's type, for a TypeError.
std::string typeName(py::handle object);
// A str's UTF-8 text, read in place; nothing for a str that has no UTF-8 form.
std::optional<std::string_view> utf8Text(py::handle text);

const FluidEntry& fluidNamed(py::handle name);
// The window's unit text of a unit given by any of its spellings.
std::string_view unitNamed(py::handle name);
// Whether points outside the interval raise, or give NaN.
bool nanOutside(py::handle choice);
// The ValueError of a refused point: the window's message, the temperature and where it is.
[[noreturn]] void refuse(const FluidEntry& fluid, std::string_view unitText, double v,
                         const std::string& where);

// A Python int or float as a double; an int beyond the doubles is infinite, and so refused.
std::optional<double> pythonNumber(py::handle t);
// The TypeError of a temperature that is no real number or array of them.
[[noreturn]] void notNumbers(py::handle t, const std::string& what);
// "at index 3", "at index (1, 2)": where in the caller's array the point lies.
std::string indexText(const py::array& a, std::size_t flat);
// None for SI, a preset or pairs as calvoro-table --output-units takes them, or a dict of
// quantity: unit.
OutputUnits outputUnits(py::handle units);

// The quantities a call computes and returns: T always, and those that only= names (every
// property by default), by their keys as the result has them.
using Wanted = std::array<bool, kQuantities>;
Wanted wantedQuantities(py::handle only);

}  // namespace calvoro::module
