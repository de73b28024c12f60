#include "python/result.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "calc/short_text.h"
#include "present/simplify.h"

namespace calvoro::module {

Registered& registered() {
  static auto* types = new Registered;
  return *types;
}

// The keys of the result, T first, interned once.
const std::array<py::str, kQuantities>& quantityKeys() {
  static const auto* keys = [] {
    auto* k = new std::array<py::str, kQuantities>;
    for (std::size_t i = 0; i < kQuantities; ++i) {
      (*k)[i] = py::reinterpret_steal<py::str>(
          PyUnicode_InternFromString(std::string(quantityName(i)).c_str()));
    }
    return k;
  }();
  return *keys;
}

namespace {

// A text made a Python string once, for the names every result carries: the few fluids' and
// units' texts, and the attribute's name. Kept for the interpreter's whole life.
PyObject* internedText(std::string_view text) {
  static auto* made = new std::vector<std::pair<const char*, PyObject*>>;
  for (const auto& [data, object] : *made) {
    if (data == text.data()) return object;
  }
  PyObject* object =
      PyUnicode_FromStringAndSize(text.data(), static_cast<py::ssize_t>(text.size()));
  if (!object) throw py::error_already_set();
  PyUnicode_InternInPlace(&object);
  made->emplace_back(text.data(), object);
  return object;
}

// The window's text of each value, "" where the fluid refused the point. T is written as the
// table program writes its kelvin column.
ShortText shownText(double x, bool refused) {
  return refused ? ShortText() : simplifiedText(x);
}

}  // namespace

void describe(py::handle result, const FluidEntry& fluid, std::string_view unitText,
              const OutputUnits& units, bool unitsGiven) {
  py::object shown = py::none();
  if (unitsGiven) {
    py::tuple texts(kQuantities);
    for (std::size_t i = 0; i < kQuantities; ++i) {
      texts[i] = py::str(std::string(units.unitText(i)));
    }
    shown = texts;
  }
  // The catalogue's texts are literals, each at one address: a string each, made once.
  static constexpr std::string_view kMeta = "_meta";
  const py::tuple meta = py::make_tuple(py::handle(internedText(fluid.text)),
                                        py::handle(internedText(unitText)), shown);
  if (PyObject_SetAttr(result.ptr(), internedText(kMeta), meta.ptr()) != 0) {
    throw py::error_already_set();
  }
}

// A new result holding `values` (floats or arrays, T first), with what its repr and units say.
py::object newResult(const FluidEntry& fluid, std::string_view unitText, const OutputUnits& units,
                     bool unitsGiven, const std::array<py::object, kQuantities>& values) {
  if (!registered().result) throw std::runtime_error("calvoro._core is used without calvoro");
  py::object result = registered().result();
  for (std::size_t i = 0; i < kQuantities; ++i) {
    if (!values[i]) continue;  // not asked for
    if (PyDict_SetItem(result.ptr(), quantityKeys()[i].ptr(), values[i].ptr()) != 0) {
      throw py::error_already_set();
    }
  }
  describe(result, fluid, unitText, units, unitsGiven);
  return result;
}

// The texts of a result's values, by the keys of the catalogue.
py::dict texts(const py::dict& result) {
  // A point the fluid refused is NaN in every property: the first the result holds tells.
  std::array<py::object, kQuantities> values;
  std::size_t tells = 0;
  for (std::size_t i = 0; i < kQuantities; ++i) {
    if (PyObject* value = PyDict_GetItem(result.ptr(), quantityKeys()[i].ptr())) {
      values[i] = py::reinterpret_borrow<py::object>(value);
      if (tells == 0 && i > 0) tells = i;
    }
  }
  py::dict all;
  if (PyFloat_Check(values[0].ptr())) {
    const bool refused = tells > 0 && std::isnan(values[tells].cast<double>());
    for (std::size_t i = 0; i < kQuantities; ++i) {
      if (!values[i]) continue;
      all[quantityKeys()[i]] =
          py::str(std::string_view(shownText(values[i].cast<double>(), refused && i > 0)));
    }
    return all;
  }
  using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;
  const auto refusals = Doubles::ensure(values[tells]);
  const std::size_t n = static_cast<std::size_t>(refusals.size());
  for (std::size_t i = 0; i < kQuantities; ++i) {
    if (!values[i]) continue;
    const auto array = Doubles::ensure(values[i]);
    // Every text one after the other, with its length: about 11 bytes a point, and no
    // allocation of its own.
    std::string chars;
    chars.reserve(n * 12);
    std::vector<std::uint8_t> sizes(n);
    std::size_t width = 1;
    for (std::size_t j = 0; j < n; ++j) {
      const ShortText text = shownText(array.data()[j], i > 0 && std::isnan(refusals.data()[j]));
      chars += text.view();
      sizes[j] = static_cast<std::uint8_t>(text.size());
      width = std::max(width, text.size());
    }
    // Fixed-width NumPy strings: every text is ASCII, so each character is one UCS-4 unit.
    py::array out(py::dtype("<U" + std::to_string(width)),
                  std::vector<py::ssize_t>(array.shape(), array.shape() + array.ndim()));
    auto* cells = static_cast<char32_t*>(out.mutable_data());
    std::size_t next = 0;
    for (std::size_t j = 0; j < n; ++j) {
      char32_t* cell = cells + j * width;
      std::size_t c = 0;
      for (; c < sizes[j]; ++c) cell[c] = static_cast<unsigned char>(chars[next + c]);
      for (; c < width; ++c) cell[c] = 0;
      next += sizes[j];
    }
    all[quantityKeys()[i]] = out;
  }
  return all;
}

}  // namespace calvoro::module
