/*
 * Turns the object given as out= into one raw pointer per quantity, which the compute loop can
 * write through directly. The checks run from the object's type to its set of quantities, then to
 * each array's kind, shape and memory layout, and last to overlap between arrays. Nothing is
 * written here, so a refusal leaves the earlier result as it was.
 */
#include "python/out_arrays.h"

#include <algorithm>
#include <string>

#include "python/result.h"

namespace calvoro::module {

std::array<double*, kQuantities> resultArrays(py::handle into, const py::array& v,
                                              const Wanted& wanted) {
  if (!registered().result || !py::isinstance(into, registered().result)) {
    throw py::type_error("out= takes an earlier result of calvoro.properties, not " +
                         typeName(into));
  }
  std::array<double*, kQuantities> out{};
  for (std::size_t i = 0; i < kQuantities; ++i) {
    // Must match both ways: a quantity held but not wanted would keep its old values beside new
    // ones.
    const bool held = PyDict_Contains(into.ptr(), quantityKeys()[i].ptr()) == 1;
    if (held != wanted[i]) {
      throw py::value_error(
          "out= holds other quantities than only= asks for: give it a result "
          "of the same only=");
    }
    if (!held) continue;
    const py::object value = py::reinterpret_borrow<py::dict>(into)[quantityKeys()[i]];
    const std::string key(quantityName(i));
    if (!py::isinstance<py::array>(value) ||
        PyObject_IsInstance(value.ptr(), registered().maskedArray.ptr()) == 1) {
      throw py::value_error("out= must be the result of an array of temperatures; its " + key +
                            " is not an array");
    }
    auto a = py::reinterpret_borrow<py::array>(value);
    // The dimension counts are compared first, so std::equal never reads past the end of v's
    // shape.
    const bool sameShape =
        a.ndim() == v.ndim() && std::equal(a.shape(), a.shape() + a.ndim(), v.shape());
    if (!sameShape) {
      throw py::value_error("out= holds arrays of another shape than the temperatures");
    }
    // The loop writes v.size() adjacent doubles from the first element, so strides or another
    // dtype would misplace them.
    if (!a.dtype().is(py::dtype::of<double>()) || !(a.flags() & py::array::c_style) ||
        !a.writeable()) {
      throw py::value_error("out= must hold the whole arrays of a result; its " + key +
                            " is a view, another dtype, or read-only");
    }
    // Borrowed: `into` must keep its arrays alive while these pointers are used.
    out[i] = static_cast<double*>(a.mutable_data());
  }
  // Arrays of their own: none may share memory with another.
  const auto bytes = static_cast<std::size_t>(v.size()) * sizeof(double);
  for (std::size_t i = 0; i < kQuantities; ++i) {
    for (std::size_t j = i + 1; j < kQuantities && bytes > 0; ++j) {
      if (out[i] == nullptr || out[j] == nullptr) continue;
      const auto* a = reinterpret_cast<const char*>(out[i]);
      const auto* b = reinterpret_cast<const char*>(out[j]);
      // With 3 points (24 bytes), starts 16 bytes apart overlap, while 24 apart only touch and
      // pass.
      if (a < b + bytes && b < a + bytes) {
        throw py::value_error("out= must hold the whole arrays of a result; two of them overlap");
      }
    }
  }
  return out;
}

}  // namespace calvoro::module
