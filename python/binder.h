#pragma once

// properties() as CPython calls it, bound by hand: pybind11's dispatcher takes about 80 ns to
// bind its arguments with defaults, more than the whole computation of one point.

#include <Python.h>

namespace calvoro::module {

// A METH_FASTCALL | METH_KEYWORDS entry: the arguments in a vector, and the names of those
// given by keyword after them, bound by the rules of a Python function with the signature of
// properties() and handed to it.
PyObject* propertiesEntry(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

}  // namespace calvoro::module
