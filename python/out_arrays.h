#pragma once

// out=: the arrays of an earlier result, written again by a call for temperatures of the same
// shape.

#include <array>

#include "calc/properties.h"
#include "python/arguments.h"
#include "python/module.h"

namespace calvoro::module {

// The arrays of an earlier result that out= names, checked to take the points `v` and to be
// the quantities asked for.
std::array<double*, kQuantities> resultArrays(py::handle into, const py::array& v,
                                              const Wanted& wanted);

}  // namespace calvoro::module
