/*
 * Turns the Python objects of a call into the C++ values the computation works with, and words the
 * exceptions for those it cannot read. Fluid, unit and out_of_range go through utf8Text, which
 * borrows the string's own bytes, so a successful lookup copies no text and messages are built
 * only on failure. pythonNumber returns nothing instead of raising, which lets its caller go on to
 * try the object as an array. refuse and indexText serve after the computation, once a point has
 * been refused. All of it touches Python objects, so the GIL must be held.
 */
#include "python/arguments.h"

#include <limits>
#include <string>
#include <vector>

#include "calc/evaluate.h"
#include "calc/lookup.h"
#include "calc/temperature_units.h"
#include "calc/words.h"
#include "python/result.h"

namespace calvoro::module {

std::string typeName(py::handle object) {
  return py::str(py::type::of(object).attr("__name__")).cast<std::string>();
}

// A str's UTF-8 text, read in place: the interpreter keeps it with the object. Nothing for a
// str that has no UTF-8 form, which the caller's cast then reports.
std::optional<std::string_view> utf8Text(py::handle text) {
  Py_ssize_t size = 0;
  // The view returned below points into the str object, so it must not outlive that object.
  const char* chars = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
  if (!chars) {
    // The failed call leaves a Python exception set; it is cleared because the result here is an
    // ordinary "nothing", not an error.
    PyErr_Clear();
    return std::nullopt;
  }
  return std::string_view(chars, static_cast<std::size_t>(size));
}

const FluidEntry& fluidNamed(py::handle name) {
  if (!py::isinstance<py::str>(name)) {
    throw py::type_error("fluid must be a name such as 'water', not " + typeName(name));
  }
  if (const auto text = utf8Text(name)) {
    if (const FluidEntry* fluid = findFluid(*text)) return *fluid;
  }
  throw py::value_error(unknownFluidMessage(
      name.cast<std::string>(), "a fluid's name as the window lists it (calvoro.fluids())"));
}

std::string_view unitNamed(py::handle name) {
  if (py::isinstance<py::str>(name)) {
    if (const auto text = utf8Text(name)) {
      if (const auto unit = findUnit(*text)) return *unit;
    }
  }
  // Reached only when the lookup failed. The message takes the repr, which any object has, and the
  // text itself only if there is one.
  const auto text = py::isinstance<py::str>(name) ? utf8Text(name) : std::nullopt;
  throw py::value_error(
      unknownUnitMessage(py::repr(name).cast<std::string>(), text.value_or(std::string_view())));
}

// Whether points outside the interval raise, or give NaN.
bool nanOutside(py::handle choice) {
  if (py::isinstance<py::str>(choice)) {
    const std::optional<std::string_view> text = utf8Text(choice);
    // An empty optional equals neither literal, so a str without UTF-8 form falls through to the
    // ValueError like any wrong word.
    if (text == "raise") return false;
    if (text == "nan") return true;
  }
  throw py::value_error("out_of_range must be 'raise' or 'nan', not " +
                        py::repr(choice).cast<std::string>() + ".");
}

[[noreturn]] void refuse(const FluidEntry& fluid, std::string_view unitText, double v,
                         const std::string& where) {
  throw py::value_error(refusalMessage(fluid, v, unitText, where));
}

// A Python int or float as a double; an int beyond the doubles is infinite, and so refused.
std::optional<double> pythonNumber(py::handle t) {
  // Python's bool is a subclass of int and would pass PyLong_Check below, so True has to be turned
  // away first or it would count as 1.
  if (PyBool_Check(t.ptr())) return std::nullopt;
  if (PyFloat_Check(t.ptr())) return PyFloat_AS_DOUBLE(t.ptr());
  if (PyLong_Check(t.ptr())) {
    const double v = PyLong_AsDouble(t.ptr());
    // -1.0 is both the error mark and the honest value of the int -1; only a pending exception
    // tells them apart.
    if (v == -1.0 && PyErr_Occurred()) {
      PyErr_Clear();
      // The sign is asked of Python's own integers, as no double holds the value: 10**400 gives
      // +infinity, -10**400 gives -infinity.
      return py::int_(py::reinterpret_borrow<py::object>(t)) < py::int_(0)
                 ? -std::numeric_limits<double>::infinity()
                 : std::numeric_limits<double>::infinity();
    }
    return v;
  }
  return std::nullopt;
}

[[noreturn]] void notNumbers(py::handle t, const std::string& what) {
  throw py::type_error("temperature must be a real number or an array of real numbers, not " +
                       what + " (" + py::repr(t).cast<std::string>().substr(0, 60) + ")");
}

// "at index 3", "at index (1, 2)": where in the caller's array the point lies.
std::string indexText(const py::array& a, std::size_t flat) {
  if (a.ndim() == 1) return " at index " + std::to_string(flat);
  std::vector<std::size_t> index(static_cast<std::size_t>(a.ndim()));
  // Undoes row-major order, last axis first, as that one varies fastest. For shape (2, 3) and flat
  // 5: 5 % 3 = 2 and 5 / 3 = 1, then 1 % 2 = 1, which reads "(1, 2)".
  for (py::ssize_t d = a.ndim() - 1; d >= 0; --d) {
    const auto extent = static_cast<std::size_t>(a.shape(d));
    index[static_cast<std::size_t>(d)] = flat % extent;
    flat /= extent;
  }
  std::string text = " at index (";
  for (std::size_t d = 0; d < index.size(); ++d) {
    text += (d ? ", " : "") + std::to_string(index[d]);
  }
  return text + ")";
}

// None for SI, a preset or pairs as calvoro-table --output-units takes them, or a dict of
// quantity: unit.
OutputUnits outputUnits(py::handle units) {
  if (units.is_none()) return {};
  std::string request;
  if (py::isinstance<py::str>(units)) {
    request = units.cast<std::string>();
  } else if (py::isinstance<py::dict>(units)) {
    for (const auto& [quantity, unit] : units.cast<py::dict>()) {
      if (!py::isinstance<py::str>(quantity) || !py::isinstance<py::str>(unit)) {
        throw py::type_error("units must map quantity names to unit texts, as {'mu': 'mPa*s'}");
      }
      // A dict is rewritten as the text form, {'mu': 'mPa*s', 'T': 'degC'} becoming
      // "mu=mPa*s,T=degC", so that one parser judges both.
      request += (request.empty() ? "" : ",") + quantity.cast<std::string>() + "=" +
                 unit.cast<std::string>();
    }
  } else {
    throw py::type_error(
        "units must be None, a preset such as 'us', or a dict such as "
        "{'mu': 'mPa*s'}, not " +
        typeName(units));
  }
  try {
    return OutputUnits::parse(request);
  } catch (const OutputUnitsError& e) {
    throw py::value_error(std::string("units: ") + e.what());
  }
}

Wanted wantedQuantities(py::handle only) {
  Wanted wanted{};
  // Entry 0 is T, which is set before the keys are read: an empty list therefore yields T alone.
  wanted[0] = true;
  if (only.is_none()) {
    wanted.fill(true);
    return wanted;
  }
  std::vector<py::object> keys;
  if (py::isinstance<py::str>(only)) {
    // Blanks around a key are dropped, so "rho, mu" works, but an empty piece stays a key: "rho,"
    // is looked up as "rho" and "".
    for (const auto& key : py::reinterpret_borrow<py::str>(only).attr("split")(",")) {
      keys.push_back(py::reinterpret_borrow<py::object>(key).attr("strip")());
    }
  } else if (py::isinstance<py::iterable>(only) && !py::isinstance<py::bytes>(only)) {
    // bytes is kept out of this branch because iterating it gives ints, which would be reported as
    // unknown keys rather than as a wrong type.
    for (const auto& key : only) keys.push_back(py::reinterpret_borrow<py::object>(key));
  } else {
    throw py::type_error("only= takes keys such as ['rho', 'mu'] or 'rho,mu', not " +
                         typeName(only));
  }
  // Kept apart from wanted, where T is already true: checking for repeats there would refuse
  // only=["T"] as given twice.
  Wanted named{};
  for (const py::object& key : keys) {
    // The match is exact, case included. The isinstance test comes first, so a key that is not a
    // str ends at kQuantities without being compared.
    std::size_t i = 0;
    while (i < kQuantities && !(py::isinstance<py::str>(key) && key.equal(quantityKeys()[i]))) ++i;
    if (i == kQuantities) {
      // A key in another letter case is the slip to name; the keys differ by more than case.
      const std::string given = lowerCase(py::str(key).cast<std::string>());
      std::size_t near = 0;
      while (near < kQuantities && lowerCase(quantityName(near)) != given) ++near;
      std::string message =
          "only: unknown quantity " + py::repr(key).cast<std::string>() +
          (near < kQuantities ? ", did you mean " + singleQuoted(quantityName(near)) + "?"
                              : std::string(".")) +
          " The keys are T";
      for (std::size_t j = 1; j < kQuantities; ++j) message += ", " + std::string(quantityName(j));
      throw py::value_error(message + ".");
    }
    if (named[i])
      throw py::value_error("only: " + singleQuoted(quantityName(i)) + " is given twice");
    named[i] = wanted[i] = true;
  }
  return wanted;
}

}  // namespace calvoro::module
