#pragma once

// properties(): the window's compute steps over one temperature or an array of them.

#include "python/module.h"

namespace calvoro::module {

// Each argument as properties() takes it (see its docstring); `into` is out=.
py::object properties(py::handle fluidName, py::handle temperature, py::handle unitName,
                      py::handle outOfRange, py::handle units, py::handle only, py::handle into);

}  // namespace calvoro::module
