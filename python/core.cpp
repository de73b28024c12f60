// calvoro._core: the window's compute steps over NumPy arrays.
//
// Each point runs the same functions as a press of Compute (calc/evaluate.h): the kelvin
// conversion, the powers, the range test and the property frame. No text is formed unless
// texts() asks for it, and then by the window's simplify. Its parts: the arguments read
// (python/arguments.h) and bound (python/binder.h), the threads (python/pool.h), out=
// (python/out_arrays.h) and the result (python/result.h).

#include "python/core.h"

#include <pthread.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "calc/evaluate.h"
#include "calc/fluids.h"
#include "calc/lookup.h"
#include "calc/points.h"
#include "calc/properties.h"
#include "calc/temperature_text.h"
#include "calc/temperature_units.h"
#include "calc/words.h"
#include "calvoro/version.h"
#include "present/table_columns.h"
#include "python/arguments.h"
#include "python/binder.h"
#include "python/out_arrays.h"
#include "python/pool.h"
#include "python/result.h"
#include "units/output_units.h"

namespace calvoro::module {

namespace {

using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;

// What a call computes for, read once: the fluid, the units, and what a refused point does.
struct Call {
  const FluidEntry& fluid;
  std::string_view unitText;
  TemperatureUnit unit;
  Refusal refusal;
  const OutputUnits& outUnits;
  bool givenT;  // T in the unit the temperatures are given in is the temperature as given
  Wanted wanted;
  bool unitsGiven;
};

// The temperatures as one number, or as an array of doubles: a NumPy scalar is one temperature,
// as a float is; a 0-d array gives 0-d arrays, as its type says.
std::variant<double, Doubles> temperatures(py::handle temperature, bool masked) {
  if (const std::optional<double> scalar = pythonNumber(temperature)) return *scalar;
  if (PyBool_Check(temperature.ptr()) || py::isinstance<py::str>(temperature) ||
      py::isinstance<py::bytes>(temperature)) {
    notNumbers(temperature, typeName(temperature));
  }
  const py::array given = py::array::ensure(temperature);
  if (!given) notNumbers(temperature, typeName(temperature));
  const char kind = given.dtype().kind();
  if (kind != 'i' && kind != 'u' && kind != 'f') {
    notNumbers(temperature, "an array of dtype " + py::str(given.dtype()).cast<std::string>());
  }
  Doubles v = Doubles::ensure(given);
  if (v.ndim() == 0 && !masked && !py::isinstance<py::array>(temperature)) return v.data()[0];
  return v;
}

// One temperature: floats.
py::object computeOne(const Call& c, double t) {
  std::array<double, kQuantities> point{};
  std::array<double*, kQuantities> cells{};
  for (std::size_t i = 0; i < kQuantities; ++i) cells[i] = &point[i];
  if (evaluateMany(c.fluid, c.unit, &t, 1, quantityColumns(cells), c.refusal) == 0) {
    refuse(c.fluid, c.unitText, t, "");
  }
  std::array<py::object, kQuantities> values;
  for (std::size_t i = 0; i < kQuantities; ++i) {
    if (c.wanted[i]) values[i] = py::float_(c.outUnits.convert(i, point[i]));
  }
  if (c.givenT) values[0] = py::float_(t);
  return newResult(c.fluid, c.unitText, c.outUnits, c.unitsGiven, values);
}

// An array of temperatures: arrays of its shape, new or those of out=.
py::object computeMany(const Call& c, const Doubles& v, py::handle skipped, py::handle into) {
  const std::size_t n = static_cast<std::size_t>(v.size());
  using Flags = py::array_t<bool, py::array::c_style | py::array::forcecast>;
  std::optional<Flags> skip;
  if (!skipped.is_none()) {
    skip = Flags::ensure(skipped);
    if (!*skip || static_cast<std::size_t>(skip->size()) != n) {
      throw py::value_error("the mask must have the temperatures' shape");
    }
  }
  std::array<py::object, kQuantities> values;
  std::array<double*, kQuantities> out{};
  if (!into.is_none()) {
    out = resultArrays(into, v, c.wanted);
  } else {
    // The arrays of T and the properties are views of one block: a single allocation of fresh
    // memory costs the kernel far less than one each, which is a tenth of the whole call at a
    // million points. It holds the quantities asked for, and no more.
    const auto rows = static_cast<py::ssize_t>(std::count(c.wanted.begin(), c.wanted.end(), true));
    std::vector<py::ssize_t> shape{rows};
    shape.insert(shape.end(), v.shape(), v.shape() + v.ndim());
    py::array_t<double> block(shape);
    py::ssize_t row = 0;
    for (std::size_t i = 0; i < kQuantities; ++i) {
      if (!c.wanted[i]) continue;
      out[i] = block.mutable_data() + static_cast<std::size_t>(row) * n;
      // (row, ...): a view of the temperatures' shape, () too, never a NumPy scalar.
      values[i] = block[py::make_tuple(py::int_(row++), py::ellipsis())];
    }
  }
  std::size_t done = 0;
  {
    py::gil_scoped_release released;
    done = evaluateChunked(c.fluid, c.unit, v.data(), n, out, c.refusal, c.outUnits, c.givenT,
                           skip ? skip->data() : nullptr);
  }
  // Refused: the block, written up to that point, is dropped with the result, and what out=
  // holds is no result.
  if (done < n) refuse(c.fluid, c.unitText, v.data()[done], indexText(v, done));
  if (!into.is_none()) {
    describe(into, c.fluid, c.unitText, c.outUnits, c.unitsGiven);
    return py::reinterpret_borrow<py::object>(into);
  }
  return newResult(c.fluid, c.unitText, c.outUnits, c.unitsGiven, values);
}

// The properties of `temperature`; where `skipped` (a bool array of its shape, or None) is
// true, a point is neither computed nor refused, and every value there is NaN.
py::object compute(py::handle fluidName, py::handle temperature, py::handle skipped,
                   py::handle unitName, py::handle outOfRange, py::handle units, py::handle only,
                   py::handle into) {
  const FluidEntry& fluid = fluidNamed(fluidName);
  const std::string_view unitText = unitNamed(unitName);
  const bool nanMode = nanOutside(outOfRange);
  // SI, the default, is built once: a scalar call should not pay for every unit's text.
  static const OutputUnits kSI;
  const std::optional<OutputUnits> requested =
      units.is_none() ? std::nullopt : std::optional(outputUnits(units));
  const OutputUnits& outUnits = requested ? *requested : kSI;
  const Call call{fluid,
                  unitText,
                  unitOf(unitText),
                  nanMode ? Refusal::NaN : Refusal::Stop,
                  outUnits,
                  outUnits.writesTIn(unitText),
                  wantedQuantities(only),
                  !units.is_none()};
  const auto given = temperatures(temperature, !skipped.is_none());
  if (const double* t = std::get_if<double>(&given)) {
    if (!into.is_none()) {
      throw py::type_error(
          "out= takes the result of an array of temperatures; one temperature "
          "gives floats");
    }
    return computeOne(call, *t);
  }
  return computeMany(call, std::get<Doubles>(given), skipped, into);
}

// Whether a temperature is one of pint's, xarray's, dask's or pandas' types (or units="pint"
// asks for pint's Quantities), which carry what
// a plain array does not (a unit, dimensions, laziness, an index) and come back as they went.
// Numbers, lists and NumPy's arrays are none of them, and are told apart first.
bool foreign(py::handle temperature) {
  PyObject* t = temperature.ptr();
  if (PyFloat_Check(t) || PyLong_Check(t) || PyList_Check(t) || PyTuple_Check(t) ||
      py::isinstance<py::array>(temperature)) {
    return false;
  }
  const py::object module = py::getattr(py::type::handle_of(temperature), "__module__", py::none());
  if (!py::isinstance<py::str>(module)) return false;
  const auto name = module.cast<std::string>();
  const std::string_view root = std::string_view(name).substr(0, name.find('.'));
  return root == "pint" || root == "xarray" || root == "dask" || root == "pandas";
}

}  // namespace

py::object properties(py::handle fluidName, py::handle temperature, py::handle unitName,
                      py::handle outOfRange, py::handle units, py::handle only, py::handle into) {
  const Registered& types = registered();
  const bool asPint = PyUnicode_Check(units.ptr()) && py::str(units).equal(py::str("pint"));
  if (types.foreignProperties && (asPint || foreign(temperature))) {
    return types.foreignProperties(fluidName, temperature, unitName, outOfRange, units, only, into);
  }
  if (!PyFloat_Check(temperature.ptr()) && types.maskedArray &&
      PyObject_IsInstance(temperature.ptr(), types.maskedArray.ptr()) == 1) {
    if (!into.is_none()) throw py::value_error("out= does not take a masked array's result");
    return types.maskedProperties(fluidName, temperature, unitName, outOfRange, units, only);
  }
  return compute(fluidName, temperature, py::none(), unitName, outOfRange, units, only, into);
}

namespace {

constexpr const char* kPropertiesDoc =
    R"doc(properties(fluid, temperature, unit='K', *, out_of_range='raise', units=None, only=None, out=None)
--

The properties of a fluid at one temperature or an array of them, exactly the doubles
that the Calvoro window computes when that temperature is typed into it.

Parameters
----------
fluid : str
    @FLUID@
temperature : float, int, sequence or numpy.ndarray
    One temperature, or an array of any shape and any integer or floating dtype.
unit : str
    "K", "C", "F" or "R", or kelvin, celsius, fahrenheit, rankine, in any letter case.
out_of_range : {"raise", "nan"}
    What a temperature on or beyond an end of the fluid's open interval (see fluids()) does:
    raise ValueError, or give NaN in every property at that point.
units : None, str or dict
    The units of T and the properties: None for SI; a preset, "engineering" or "us"; or
    quantities and units, {"mu": "mPa*s", "T": "degC"} or "us,T=degC", read and converted by
    UDUNITS-2 as calvoro-table --output-units does. Pr is always 1. A converted value's
    texts() are rounded again from its own double, so they are not the window's texts.
only : list of str or str, optional
    The properties to compute and return, by their keys (["rho", "mu"] or "rho,mu"); T is
    always there. Fewer are faster, and an array of n points takes n doubles for each. Every
    property by default.
out : Properties, optional
    An earlier result for temperatures of the same shape, of the same only=, whose arrays are written again and
    which is returned, so that a loop allocates nothing. After a refusal or Ctrl-C it holds no
    result: it may be partly written.

Returns
-------
Properties
    @ATTRIBUTES@

Raises
------
ValueError
    An unknown fluid, unit, out_of_range or output unit; or, under "raise", a temperature outside the
    interval or NaN: the window's message, the temperature and its index. Nothing is returned.
TypeError
    A temperature that is not a real number (a string, a bool, a complex number, an object).
KeyboardInterrupt
    Ctrl-C during the call, on the main thread: an array of millions of points stops within
    milliseconds, and nothing is returned.

Examples
--------
>>> import calvoro, numpy
>>> calvoro.properties("water", 300.0).rho
996.0883367447552
>>> calvoro.properties("air", numpy.linspace(250, 450, 5)).Pr
array([0.72550889, 0.71431688, 0.70708245, 0.70300547, 0.70157202])
>>> calvoro.properties("glycol50", [20, 50, 100], "C").mu
array([0.00386587, 0.0017297 , 0.00060445])
>>> calvoro.properties("water", [250, 300], out_of_range="nan").rho
array([         nan, 996.08833674])
>>> p = calvoro.properties("water", numpy.ma.masked_greater([300, 350, 450], 400))
>>> p.rho
masked_array(data=[996.0883367447552, 973.2145107088213, --],
             mask=[False, False,  True],
       fill_value=1e+20)
>>> dict(p)["cp"][:2]
masked_array(data=[4071.65994993411, 4068.517476191744],
             mask=[False, False],
       fill_value=1e+20)
)doc";

// The docstring of properties(), its lists of fluids and attributes from their catalogues.
std::string propertiesDoc() {
  std::string doc = kPropertiesDoc;
  std::string fluids, attributes;
  for (const FluidEntry* f : kFluidTable) {
    fluids += (fluids.empty() ? "" : ", ") + std::string(f->shortName);
  }
  for (std::size_t i = 0; i < kProperties.size(); ++i) {
    const PropertyRow& p = kProperties[i];
    attributes += i == 0 ? "" : i + 1 == kProperties.size() ? " and " : ", ";
    attributes +=
        std::string(p.key) + " (" + std::string(p.name) + ", " + std::string(p.unit) + ")";
  }
  // Each a paragraph of its own, indented as the docstring's sections are.
  const auto paragraph = [&doc](std::string_view mark, const std::string& words) {
    doc.replace(doc.find(mark), mark.size(), wrapped(words, 84, "    "));
  };
  paragraph("@FLUID@", "A short name (" + fluids +
                           ") or the window's name of the fluid (\"Ethylene Glycol(50%)\"), "
                           "in any letter case.");
  paragraph("@ATTRIBUTES@",
            "Attributes T (kelvin) and " + attributes +
                ", in SI or in `units` (see .units): float64 arrays of the temperature's shape, "
                "or floats for a single temperature. The arrays are views of one block of "
                "memory; copy one (p.rho.copy()) to keep it without the others. texts() gives "
                "the window's texts of the same values.");
  return doc;
}

// The points of a range as calvoro-table makes them, each read as the window reads it. The
// messages name the options of calvoro-table and calvoro-plot, which take the same texts.
std::vector<double> rangePoints(const std::string& from, const std::string& to,
                                const std::optional<std::string>& step,
                                const std::optional<std::uint64_t>& count) {
  const std::optional<std::string> countText =
      count ? std::optional(std::to_string(*count)) : std::nullopt;
  auto range = makeRange({from, to, step, countText}, singleQuoted);
  if (auto* error = std::get_if<RangeError>(&range)) throw py::value_error(error->message);
  const Points points(std::get<Range>(range));
  std::vector<double> values(points.size());
  for (std::uint64_t i = 0; i < points.size(); ++i) values[i] = *readTemperature(points.text(i));
  return values;
}

}  // namespace

}  // namespace calvoro::module

using namespace calvoro;
using namespace calvoro::module;

PYBIND11_MODULE(_core, m) {
  m.doc() = "The Calvoro core: the window's compute steps over NumPy arrays.";
  m.attr("__version__") = kVersion;

  m.def(
      "_register",
      [](py::object result, py::object maskedArray, py::object maskedProperties,
         py::object foreignProperties) {
        registered() = {std::move(result), std::move(maskedArray), std::move(maskedProperties),
                        std::move(foreignProperties)};
      },
      "Called once by calvoro._result: the result type, NumPy's masked array type, what "
      "computes a masked array, and what computes the arrays of pint, xarray, dask and pandas.");
  m.def("_texts", &texts, py::arg("result"),
        "The window's texts of a result's values; \"\" where the fluid refused the point.");
  m.def(
      "_properties_masked",
      [](py::handle fluid, py::handle temperature, py::handle skipped, py::handle unit,
         py::handle outOfRange, py::handle units, py::handle only) {
        return compute(fluid, temperature, skipped, unit, outOfRange, units, only, py::none());
      },
      py::arg("fluid"), py::arg("temperature"), py::arg("skipped"), py::arg("unit"),
      py::arg("out_of_range"), py::arg("units"), py::arg("only"),
      "properties() of the points that `skipped` does not hide; NaN at those it does.");

  // The thread count: CALVORO_NUM_THREADS, a whole number from 1, or the CPUs the process may
  // run on; set_num_threads changes it.
  wantedThreads = usableCpus();
  if (const char* given = std::getenv("CALVORO_NUM_THREADS"); given && *given) {
    char* end = nullptr;
    const long count = std::strtol(given, &end, 10);
    if (*end != '\0' || count < 1 || count > 1024) {
      PyErr_WarnEx(PyExc_RuntimeWarning,
                   ("CALVORO_NUM_THREADS=" + std::string(given) +
                    " is not a whole number from 1 to 1024; calvoro uses " +
                    std::to_string(wantedThreads.load()) + " threads")
                       .c_str(),
                   1);
    } else {
      wantedThreads = static_cast<std::size_t>(count);
    }
  }
  pthread_atfork(nullptr, nullptr, forgetPoolInChild);
  m.def(
      "set_num_threads",
      [](py::handle count) {
        if (!PyLong_Check(count.ptr()) || PyBool_Check(count.ptr()) ||
            count.cast<py::int_>() < py::int_(1) || count.cast<py::int_>() > py::int_(1024)) {
          throw py::value_error("set_num_threads takes a whole number from 1 to 1024, not " +
                                py::repr(count).cast<std::string>());
        }
        wantedThreads = count.cast<std::size_t>();
      },
      py::arg("n"),
      "Computes arrays of more than 65536 points on n threads from now on, the caller's among "
      "them; the results are the same for any n.");
  m.def(
      "get_num_threads", [] { return wantedThreads.load(); },
      "The threads that large arrays are computed on.");

  {
    // The docstring's first line is the signature, which inspect.signature reads.
    static const std::string doc = propertiesDoc();
    static PyMethodDef entry = {
        "properties", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&propertiesEntry)),
        METH_FASTCALL | METH_KEYWORDS, doc.c_str()};
    m.add_object("properties", py::reinterpret_steal<py::object>(
                                   PyCFunction_NewEx(&entry, nullptr, m.attr("__name__").ptr())));
  }

  m.def(
      "fluid_table",
      [] {
        py::list rows;
        for (const FluidEntry* f : kFluidTable) {
          rows.append(py::make_tuple(std::string(f->text), std::string(f->shortName), f->low,
                                     f->high, f->inWindow()));
        }
        return rows;
      },
      "(name, short name, low, high, in the window) of each fluid, in the catalogue's order; "
      "the interval is open, in kelvin.");
  m.def(
      "fluid_name", [](py::handle name) { return std::string(fluidNamed(name).text); },
      py::arg("fluid"), "The window's name of a fluid given by any of its names.");
  m.def(
      "unit_name", [](py::handle name) { return std::string(unitNamed(name)); }, py::arg("unit"),
      "The window's name of a temperature unit given by any of its names.");
  m.def(
      "property_table",
      [] {
        py::list rows;
        for (const PropertyRow& row : kProperties) {
          rows.append(py::make_tuple(std::string(row.key), std::string(row.unit),
                                     std::string(row.name), std::string(row.symbol),
                                     row.box.has_value(), row.defaultColumn));
        }
        return rows;
      },
      "(key, unit, name, symbol, in the window, a default column) of each "
      "property, in the catalogue's order.");
  m.def("range_points", &rangePoints, py::arg("start"), py::arg("stop"),
        py::arg("step") = py::none(), py::arg("points") = py::none(),
        "The temperatures of a range exactly as calvoro-table makes it from the same texts: "
        "start + i * step in decimal, or `points` points from start to stop.");
  m.def(
      "table_headings",
      [](py::handle unit, py::handle units) {
        // Refused when unknown, though no heading names it: before the units, in the order
        // properties() checks them.
        unitNamed(unit);
        const OutputUnits u = outputUnits(units);
        std::array<std::string_view, kQuantities> texts;
        for (std::size_t i = 0; i < kQuantities; ++i) texts[i] = u.unitText(i);
        const auto h = tableHeadings(texts);
        return std::vector<std::string>(h.begin(), h.end());
      },
      py::arg("unit"), py::arg("units") = py::none(),
      "The columns of calvoro-table for temperatures given in `unit`, in output `units`.");
  m.def(
      "output_units",
      [](py::handle units) {
        const OutputUnits u = outputUnits(units);
        py::list rows;
        const OutputUnits si;
        for (std::size_t i = 0; i < kQuantities; ++i) {
          rows.append(py::make_tuple(std::string(quantityName(i)), std::string(u.unitText(i)),
                                     u.unitText(i) != si.unitText(i) || u.convert(i, 1.0) != 1.0));
        }
        return rows;
      },
      py::arg("units"), "(quantity, unit text, converted) for T and the properties under `units`.");
  m.def(
      "from_kelvin",
      [](double T, py::handle unit) { return fromKelvin(T, unitOf(unitNamed(unit))); },
      py::arg("T"), py::arg("unit"),
      "The value in `unit` of a kelvin temperature: the inverse of the unit's conversion, up "
      "to a rounding.");
  m.def(
      "property_key",
      [](const std::string& name) {
        if (const PropertyRow* p = findProperty(name)) return std::string(p->key);
        throw py::value_error(unknownPropertyMessage(name));
      },
      py::arg("name"),
      "The key of a property named by its key in any letter case, without blanks around it, "
      "as a person types it into a cell.");
  m.def(
      "unit_spellings",
      [] {
        py::list rows;
        for (const std::string_view text : kUnitList) {
          py::list spellings;
          for (const std::string_view s : spellingsOf(text)) spellings.append(std::string(s));
          rows.append(py::make_tuple(std::string(text), spellings));
        }
        return rows;
      },
      "(the window's unit text, its other spellings, the letter first) of each temperature "
      "unit, in the window's order; each is taken in any letter case.");
  m.def(
      "unit_symbol",
      [](py::handle unit) { return std::string(temperatureSymbol(unitNamed(unit))); },
      py::arg("unit"), "How a temperature unit is written after a number: °C, °F, K or °R.");
  m.def(
      "_identity", [](double x) { return x; }, py::arg("x"),
      "Returns x: the cheapest call into this module, which the benchmarks measure against.");
}
