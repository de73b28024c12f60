/*
 * Binds a vectorcall-style argument list to the seven parameters of properties() and calls it.
 * Positional arguments fill the first slots, keywords are matched by name, and defaults fill what
 * is left; a null slot means "not given yet" throughout. Errors in binding set a Python exception
 * and return null, as CPython expects. The slots hold borrowed references, so nothing has to be
 * released on the way out.
 */
#include "python/binder.h"

#include <iterator>

#include "python/core.h"
#include "python/module.h"

namespace calvoro::module {

PyObject* propertiesEntry(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  // Made on the first call and kept for the life of the process; the order is that of the slots
  // and of the arguments to properties().
  static PyObject* const kKeys[] = {
      PyUnicode_InternFromString("fluid"), PyUnicode_InternFromString("temperature"),
      PyUnicode_InternFromString("unit"),  PyUnicode_InternFromString("out_of_range"),
      PyUnicode_InternFromString("units"), PyUnicode_InternFromString("only"),
      PyUnicode_InternFromString("out")};
  constexpr Py_ssize_t kPositional = 3, kRequired = 2, kCount = std::size(kKeys);
  static PyObject* const kDefaults[] = {nullptr,
                                        nullptr,
                                        PyUnicode_InternFromString("K"),
                                        PyUnicode_InternFromString("raise"),
                                        Py_None,
                                        Py_None,
                                        Py_None};
  if (nargs > kPositional) {
    PyErr_Format(PyExc_TypeError,
                 "properties() takes from %zd to %zd positional arguments but %zd were given",
                 kRequired, kPositional, nargs);
    return nullptr;
  }
  PyObject* bound[kCount] = {};
  for (Py_ssize_t i = 0; i < nargs; ++i) bound[i] = args[i];
  const Py_ssize_t keywords = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
  for (Py_ssize_t k = 0; k < keywords; ++k) {
    PyObject* name = PyTuple_GET_ITEM(kwnames, k);
    // Identity is tried first, since keyword names written in source are normally interned and so
    // are these. Names built at run time may be equal but distinct objects, and the loop after
    // this compares their text.
    Py_ssize_t i = 0;
    while (i < kCount && name != kKeys[i]) ++i;
    for (Py_ssize_t j = 0; i == kCount && j < kCount; ++j) {
      if (PyUnicode_Compare(name, kKeys[j]) == 0) i = j;
    }
    if (i == kCount) {
      PyErr_Format(PyExc_TypeError, "properties() got an unexpected keyword argument '%U'", name);
      return nullptr;
    }
    // Also catches a parameter given both by position and by name, as in properties("water", 300,
    // fluid="air").
    if (bound[i]) {
      PyErr_Format(PyExc_TypeError, "properties() got multiple values for argument '%U'", name);
      return nullptr;
    }
    // Keyword values follow the positional ones in args, in the order of kwnames.
    bound[i] = args[nargs + k];
  }
  for (Py_ssize_t i = 0; i < kCount; ++i) {
    // An explicit None is a non-null pointer and stays: unit=None is passed on as None, not
    // replaced by "K".
    if (bound[i]) continue;
    if (i < kRequired) {
      PyErr_Format(PyExc_TypeError, "properties() missing required argument '%U'", kKeys[i]);
      return nullptr;
    }
    bound[i] = kDefaults[i];
  }
  try {
    // release() gives up ownership without dropping the count, so the caller receives the new
    // reference it is owed.
    return properties(bound[0], bound[1], bound[2], bound[3], bound[4], bound[5], bound[6])
        .release()
        .ptr();
  } catch (...) {
    // pybind11's own translation, as its dispatcher applies it: this module registers none.
    py::detail::translate_exception(std::current_exception());
    return nullptr;
  }
}

}  // namespace calvoro::module
