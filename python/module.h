#pragma once

// What the files of calvoro._core share: pybind11, under the name py, in the module's namespace.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

namespace calvoro::module {

namespace py = pybind11;

}  // namespace calvoro::module
