#pragma once

// The result of properties(): a mapping of T and each property to a float or an array, of
// the type calvoro._result registers, with the fluid and units its repr and .units say; and
// the window's texts of its values.

#include <array>
#include <string_view>

#include "calc/fluids.h"
#include "calc/properties.h"
#include "python/module.h"
#include "units/output_units.h"

namespace calvoro::module {

// What properties() hands its values to, registered by calvoro._result when the package is
// imported: the result type (a dict subclass), NumPy's masked array, and the path that computes
// a masked array. Held for the interpreter's whole life, and so never destroyed after it.
struct Registered {
  py::object result, maskedArray, maskedProperties, foreignProperties;
};
Registered& registered();

// The keys of the result, T first, interned once.
const std::array<py::str, kQuantities>& quantityKeys();

// Sets what a result's repr and units say: the fluid, the given unit, and the units if given.
void describe(py::handle result, const FluidEntry& fluid, std::string_view unitText,
              const OutputUnits& units, bool unitsGiven);

// A new result holding `values` (floats or arrays, T first; none where not asked for), with
// what its repr and units say.
py::object newResult(const FluidEntry& fluid, std::string_view unitText, const OutputUnits& units,
                     bool unitsGiven, const std::array<py::object, kQuantities>& values);

// The texts of a result's values, by the keys of the catalogue.
py::dict texts(const py::dict& result);

}  // namespace calvoro::module
