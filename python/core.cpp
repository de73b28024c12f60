// calvoro._core: the window's compute steps over NumPy arrays.
//
// Each point runs the same functions as a press of Compute (calc/evaluate.h): the kelvin
// conversion, the powers, the range test and the property frame, into a CalcState of its own.
// No text is formed unless texts() asks for it, and then by the window's simplify.

#include <pthread.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "calc/evaluate.h"
#include "calc/fluids.h"
#include "calc/names.h"
#include "calc/points.h"
#include "calc/properties.h"
#include "calc/temperature_text.h"
#include "calc/units.h"
#include "calvoro/version.h"
#include "present/decimal.h"
#include "present/results_panel.h"
#include "present/simplify.h"
#include "python/thread_pool.h"
#include "units/output_units.h"

using namespace calvoro;

namespace py = pybind11;

namespace {

std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

std::string typeName(py::handle object) {
  return py::str(py::type::of(object).attr("__name__")).cast<std::string>();
}

// A str's UTF-8 text, read in place: the interpreter keeps it with the object. Nothing for a
// str that has no UTF-8 form, which the caller's cast then reports.
std::optional<std::string_view> utf8Text(py::handle text) {
  Py_ssize_t size = 0;
  const char* chars = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
  if (!chars) {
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
  const std::string text = name.cast<std::string>();
  std::string message = "unknown fluid " + quoted(text);
  if (const auto near = closestFluidName(text)) message += ", did you mean " + quoted(*near) + "?";
  message += " Valid:";
  const char* separator = " ";
  for (const FluidEntry* f : kFluidTable) {
    message += separator + quoted(f->shortName);
    separator = ", ";
  }
  message += ", or a fluid's name as the window lists it (calvoro.fluids()).";
  throw py::value_error(message);
}

std::string_view unitNamed(py::handle name) {
  if (py::isinstance<py::str>(name)) {
    if (const auto text = utf8Text(name)) {
      if (const auto unit = findUnit(*text)) return *unit;
    }
  }
  std::string message = "unknown unit " + py::repr(name).cast<std::string>();
  const auto text = py::isinstance<py::str>(name) ? utf8Text(name) : std::nullopt;
  const auto near = text ? closestUnitName(*text) : std::nullopt;
  message += near ? ", did you mean " + quoted(*near) + "?" : std::string(".");
  throw py::value_error(message +
                        " Valid: 'K', 'C', 'F', 'R', 'kelvin', 'celsius', 'fahrenheit', "
                        "'rankine', or 'degC', '°C', 'degF', '°F', 'degR', '°R', in any letter "
                        "case.");
}

// Whether points outside the interval raise, or give NaN.
bool nanOutside(py::handle choice) {
  if (py::isinstance<py::str>(choice)) {
    const std::optional<std::string_view> text = utf8Text(choice);
    if (text == "raise") return false;
    if (text == "nan") return true;
  }
  throw py::value_error("out_of_range must be 'raise' or 'nan', not " +
                        py::repr(choice).cast<std::string>() + ".");
}

[[noreturn]] void refuse(const FluidEntry& fluid, std::string_view unitText, double v,
                         const std::string& where) {
  throw py::value_error(outOfRangeMessage(fluid) + " Refused: " + shortestText(v) + " " +
                        std::string(unitText) + where + ".");
}

// What properties() hands its values to, registered by calvoro._result when the package is
// imported: the result type (a dict subclass), NumPy's masked array, and the path that computes
// a masked array. Held for the interpreter's whole life, and so never destroyed after it.
struct Registered {
  py::object result, maskedArray, maskedProperties, foreignProperties;
};
Registered& registered() {
  static auto* types = new Registered;
  return *types;
}

// The threads a large array is computed on: the CPUs this process may run on, unless
// CALVORO_NUM_THREADS or set_num_threads says otherwise. The pool is started at the first array
// that needs it, and again when the count changes.
std::atomic<std::size_t> wantedThreads{1};
std::mutex poolMutex;
std::shared_ptr<ThreadPool> pool;

std::size_t usableCpus() {
  cpu_set_t cpus;
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
    return std::max(1, CPU_COUNT(&cpus));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

std::shared_ptr<ThreadPool> currentPool() {
  std::lock_guard lock(poolMutex);
  const std::size_t wanted = wantedThreads.load();
  if (!pool || pool->size() != wanted) pool = std::make_shared<ThreadPool>(wanted);
  return pool;
}

// A child of fork has none of the parent's threads: it forgets the pool, whose mutexes another
// thread may have held, and starts its own when it needs one.
void forgetPoolInChild() {
  new (&poolMutex) std::mutex;
  new (&pool) std::shared_ptr<ThreadPool>;
}

// Fewer points than this in a chunk cost more to hand to a thread than to compute.
constexpr std::size_t kPointsPerChunk = 1 << 16;
// More than this, about ten milliseconds of one thread, and Ctrl-C would wait for the chunk.
constexpr std::size_t kMostPointsPerChunk = 1 << 20;

// Ctrl-C during a call of many chunks on the main thread. Python's own handler still runs, so
// KeyboardInterrupt is raised as always; this flag tells the chunks still to come that the
// call is given up.
std::atomic<bool> interruptRequested{false};
struct sigaction pythonsHandler {};

extern "C" void onInterrupt(int signal, siginfo_t* info, void* context) {
  interruptRequested.store(true, std::memory_order_relaxed);
  if ((pythonsHandler.sa_flags & SA_SIGINFO) != 0) {
    pythonsHandler.sa_sigaction(signal, info, context);
  } else {
    pythonsHandler.sa_handler(signal);
  }
}

// Watches for SIGINT for its lifetime, where Python handles it: on the main thread (the only
// one Python raises KeyboardInterrupt in), with a handler of Python's, not the default's or
// none. Installed and restored around one computation, which no Python code runs during on
// this thread.
class InterruptWatch {
 public:
  InterruptWatch() {
    if (syscall(SYS_gettid) != getpid()) return;
    struct sigaction current {};
    if (sigaction(SIGINT, nullptr, &current) != 0) return;
    if ((current.sa_flags & SA_SIGINFO) == 0 &&
        (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN)) {
      return;
    }
    pythonsHandler = current;
    interruptRequested.store(false, std::memory_order_relaxed);
    struct sigaction ours = current;
    ours.sa_flags |= SA_SIGINFO;
    ours.sa_sigaction = onInterrupt;
    watching_ = sigaction(SIGINT, &ours, nullptr) == 0;
  }
  ~InterruptWatch() {
    if (watching_) sigaction(SIGINT, &pythonsHandler, nullptr);
  }
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  bool interrupted() const {
    return watching_ && interruptRequested.load(std::memory_order_relaxed);
  }
  // Python's handler ran and raised nothing (a handler of the program's own): go on.
  void resume() { interruptRequested.store(false, std::memory_order_relaxed); }

 private:
  bool watching_ = false;
};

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

// What a result's repr and units say: the fluid, the given unit, and the units if given.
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

// The window's text of each value, "" where the fluid refused the point. T is written as the
// table program writes its kelvin column.
ShortText shownText(double x, bool refused) {
  return refused ? ShortText() : simplifiedText(x);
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

// A Python int or float as a double; an int beyond the doubles is infinite, and so refused.
std::optional<double> pythonNumber(py::handle t) {
  if (PyBool_Check(t.ptr())) return std::nullopt;
  if (PyFloat_Check(t.ptr())) return PyFloat_AS_DOUBLE(t.ptr());
  if (PyLong_Check(t.ptr())) {
    const double v = PyLong_AsDouble(t.ptr());
    if (v == -1.0 && PyErr_Occurred()) {
      PyErr_Clear();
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

// The columns of `out` from `first` on that are written: those of the quantities asked for.
struct WrittenColumns {
  std::array<Column, kQuantities> columns;
  std::size_t count = 0;
  std::span<const Column> span() const { return {columns.data(), count}; }
};

WrittenColumns writtenColumns(const std::array<double*, kQuantities>& out, std::size_t first) {
  const auto all = quantityColumns(out);
  WrittenColumns written;
  for (std::size_t i = first; i < kQuantities; ++i) {
    if (out[i] != nullptr) written.columns[written.count++] = all[i];
  }
  return written;
}

// evaluateMany over each run of the n points that `hidden` does not mark, as if each run were
// the whole array, and NaN in every column at the points it marks; the first refused point's
// index, or n. The columns from `firstComputed` on are written.
std::size_t evaluateRuns(const FluidEntry& fluid, TemperatureUnit unit, const double* v,
                         const bool* hidden, std::size_t n,
                         const std::array<double*, kQuantities>& out, std::size_t firstComputed,
                         Refusal refusal) {
  for (std::size_t first = 0; first < n;) {
    if (hidden[first]) {
      for (double* column : out) {
        if (column != nullptr) column[first] = std::numeric_limits<double>::quiet_NaN();
      }
      ++first;
      continue;
    }
    std::size_t end = first;
    while (end < n && !hidden[end]) ++end;
    std::array<double*, kQuantities> run{};
    for (std::size_t i = 0; i < kQuantities; ++i) run[i] = out[i] ? out[i] + first : nullptr;
    const std::size_t got = evaluateMany(fluid, unit, v + first, end - first,
                                         writtenColumns(run, firstComputed).span(), refusal);
    if (got < end - first) return first + got;
    first = end;
  }
  return n;
}

// evaluateMany over the n points in chunks on the pool, each chunk converted to the output
// units; the first refused point's index, or n. Each point's values are those of a call for
// it alone, so the result is the same for any number of threads. With `givenT`, T is the
// temperature as given, not converted: in kelvin the loop's T is the given value itself, and
// in another unit each chunk copies it while the loop writes only the properties. Where
// `hidden` (a flag a point, or null) marks a point, it is neither computed nor refused, and
// its values are NaN but for a given T. A null column of `out` was not asked for, and is not
// written; T's never is.
std::size_t evaluateChunked(const FluidEntry& fluid, TemperatureUnit unit, const double* v,
                            std::size_t n, const std::array<double*, kQuantities>& out,
                            Refusal refusal, const OutputUnits& units, bool givenT,
                            const bool* hidden = nullptr) {
  if (n == 0) return 0;
  const std::size_t threads = wantedThreads.load();
  const std::size_t per =
      std::min(kMostPointsPerChunk,
               std::max(kPointsPerChunk, (n + threads - 1) / std::max<std::size_t>(threads, 1)));
  const std::size_t chunks = (n + per - 1) / per;
  std::vector<std::size_t> done(chunks);
  std::vector<unsigned char> ran(chunks);
  std::optional<InterruptWatch> watch;
  if (chunks > 1) watch.emplace();
  // A hidden point's T is NaN from the runs: a given T is copied over the whole chunk.
  const bool copyT = givenT && (unit != TemperatureUnit::Kelvin || hidden != nullptr);
  const std::size_t firstComputed = copyT ? 1 : 0;
  const std::size_t firstConverted = givenT ? 1 : 0;
  const std::function<void(std::size_t)> chunk = [&](std::size_t c) {
    if (watch && watch->interrupted()) return;
    ran[c] = 1;
    const std::size_t first = c * per, count = std::min(per, n - first);
    std::array<double*, kQuantities> columns{};
    for (std::size_t i = 0; i < kQuantities; ++i) columns[i] = out[i] ? out[i] + first : nullptr;
    if (hidden != nullptr) {
      done[c] = evaluateRuns(fluid, unit, v + first, hidden + first, count, columns, firstComputed,
                             refusal);
    } else {
      done[c] = evaluateMany(fluid, unit, v + first, count,
                             writtenColumns(columns, firstComputed).span(), refusal);
    }
    if (done[c] == count) {
      for (std::size_t i = firstConverted; i < kQuantities; ++i) {
        if (columns[i] != nullptr) units.convert(i, columns[i], count);
      }
      if (copyT) std::copy(v + first, v + first + count, columns[0]);
    }
  };
  if (chunks <= 1) {
    chunk(0);
  } else {
    std::vector<std::size_t> todo(chunks);
    for (std::size_t c = 0; c < chunks; ++c) todo[c] = c;
    for (;;) {
      currentPool()->run(todo.size(), [&](std::size_t k) { chunk(todo[k]); });
      if (!watch->interrupted()) break;
      {
        // Python's handler has run: the exception it set, KeyboardInterrupt, ends the call.
        py::gil_scoped_acquire held;
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
      }
      watch->resume();
      std::erase_if(todo, [&](std::size_t c) { return ran[c] != 0; });
    }
  }
  for (std::size_t c = 0; c < chunks; ++c) {
    if (done[c] < std::min(per, n - c * per)) return c * per + done[c];
  }
  return n;
}

// The quantities a call computes and returns: T always, and those that only= names (every
// property by default), by their keys as the result has them.
using Wanted = std::array<bool, kQuantities>;

Wanted wantedQuantities(py::handle only) {
  Wanted wanted{};
  wanted[0] = true;
  if (only.is_none()) {
    wanted.fill(true);
    return wanted;
  }
  std::vector<py::object> keys;
  if (py::isinstance<py::str>(only)) {
    for (const auto& key : py::reinterpret_borrow<py::str>(only).attr("split")(",")) {
      keys.push_back(py::reinterpret_borrow<py::object>(key).attr("strip")());
    }
  } else if (py::isinstance<py::iterable>(only) && !py::isinstance<py::bytes>(only)) {
    for (const auto& key : only) keys.push_back(py::reinterpret_borrow<py::object>(key));
  } else {
    throw py::type_error("only= takes keys such as ['rho', 'mu'] or 'rho,mu', not " +
                         typeName(only));
  }
  Wanted named{};
  for (const py::object& key : keys) {
    std::size_t i = 0;
    while (i < kQuantities && !(py::isinstance<py::str>(key) && key.equal(quantityKeys()[i]))) ++i;
    if (i == kQuantities) {
      // A key in another letter case is the slip to name; the keys differ by more than case.
      const std::string given = lowerCase(py::str(key).cast<std::string>());
      std::size_t near = 0;
      while (near < kQuantities && lowerCase(quantityName(near)) != given) ++near;
      std::string message =
          "only: unknown quantity " + py::repr(key).cast<std::string>() +
          (near < kQuantities ? ", did you mean " + quoted(quantityName(near)) + "?"
                              : std::string(".")) +
          " The keys are T";
      for (std::size_t j = 1; j < kQuantities; ++j) message += ", " + std::string(quantityName(j));
      throw py::value_error(message + ".");
    }
    if (named[i]) throw py::value_error("only: " + quoted(quantityName(i)) + " is given twice");
    named[i] = wanted[i] = true;
  }
  return wanted;
}

// The arrays of an earlier result that out= names, checked to take the points `v` and to be
// the quantities asked for.
std::array<double*, kQuantities> resultArrays(py::handle into, const py::array& v,
                                              const Wanted& wanted) {
  if (!registered().result || !py::isinstance(into, registered().result)) {
    throw py::type_error("out= takes an earlier result of calvoro.properties, not " +
                         typeName(into));
  }
  std::array<double*, kQuantities> out{};
  for (std::size_t i = 0; i < kQuantities; ++i) {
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
    const bool sameShape =
        a.ndim() == v.ndim() && std::equal(a.shape(), a.shape() + a.ndim(), v.shape());
    if (!sameShape) {
      throw py::value_error("out= holds arrays of another shape than the temperatures");
    }
    if (!a.dtype().is(py::dtype::of<double>()) || !(a.flags() & py::array::c_style) ||
        !a.writeable()) {
      throw py::value_error("out= must hold the whole arrays of a result; its " + key +
                            " is a view, another dtype, or read-only");
    }
    out[i] = static_cast<double*>(a.mutable_data());
  }
  // Arrays of their own: none may share memory with another.
  const auto bytes = static_cast<std::size_t>(v.size()) * sizeof(double);
  for (std::size_t i = 0; i < kQuantities; ++i) {
    for (std::size_t j = i + 1; j < kQuantities && bytes > 0; ++j) {
      if (out[i] == nullptr || out[j] == nullptr) continue;
      const auto* a = reinterpret_cast<const char*>(out[i]);
      const auto* b = reinterpret_cast<const char*>(out[j]);
      if (a < b + bytes && b < a + bytes) {
        throw py::value_error("out= must hold the whole arrays of a result; two of them overlap");
      }
    }
  }
  return out;
}

// The properties of `temperature`; where `skipped` (a bool array of its shape, or None) is
// true, a point is neither computed nor refused, and every value there is NaN.
py::object compute(py::handle fluidName, py::handle temperature, py::handle skipped,
                   py::handle unitName, py::handle outOfRange, py::handle units, py::handle only,
                   py::handle into) {
  const FluidEntry& fluid = fluidNamed(fluidName);
  const std::string_view unitText = unitNamed(unitName);
  const TemperatureUnit unit = unitOf(unitText);
  const bool nanMode = nanOutside(outOfRange);
  // SI, the default, is built once: a scalar call should not pay for nine unit texts.
  static const OutputUnits kSI;
  const std::optional<OutputUnits> requested =
      units.is_none() ? std::nullopt : std::optional(outputUnits(units));
  const OutputUnits& outUnits = requested ? *requested : kSI;
  const Refusal refusal = nanMode ? Refusal::NaN : Refusal::Stop;
  // T in the unit the temperatures are given in is the temperature as given, exactly.
  const bool givenT = outUnits.writesTIn(unitText);
  const Wanted wanted = wantedQuantities(only);
  std::array<py::object, kQuantities> values;

  std::optional<double> scalar = pythonNumber(temperature);
  if (!scalar && (PyBool_Check(temperature.ptr()) || py::isinstance<py::str>(temperature) ||
                  py::isinstance<py::bytes>(temperature))) {
    notNumbers(temperature, typeName(temperature));
  }
  using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;
  // No array is made for one temperature: a default array_t would allocate an empty one.
  auto v = py::reinterpret_steal<Doubles>(py::handle());
  if (!scalar) {
    const py::array given = py::array::ensure(temperature);
    if (!given) notNumbers(temperature, typeName(temperature));
    const char kind = given.dtype().kind();
    if (kind != 'i' && kind != 'u' && kind != 'f') {
      notNumbers(temperature, "an array of dtype " + py::str(given.dtype()).cast<std::string>());
    }
    v = Doubles::ensure(given);
    // A NumPy scalar is one temperature, as a float is; a 0-d array gives 0-d arrays, as
    // its type says.
    if (v.ndim() == 0 && skipped.is_none() && !py::isinstance<py::array>(temperature)) {
      scalar = v.data()[0];
    }
  }

  if (scalar && !into.is_none()) {
    throw py::type_error(
        "out= takes the result of an array of temperatures; one temperature "
        "gives floats");
  }
  if (scalar) {
    std::array<double, kQuantities> point{};
    std::array<double*, kQuantities> cells{};
    for (std::size_t i = 0; i < kQuantities; ++i) cells[i] = &point[i];
    if (evaluateMany(fluid, unit, &*scalar, 1, quantityColumns(cells), refusal) == 0) {
      refuse(fluid, unitText, *scalar, "");
    }
    for (std::size_t i = 0; i < kQuantities; ++i) {
      if (wanted[i]) values[i] = py::float_(outUnits.convert(i, point[i]));
    }
    if (givenT) values[0] = py::float_(*scalar);
    return newResult(fluid, unitText, outUnits, !units.is_none(), values);
  }

  const std::size_t n = static_cast<std::size_t>(v.size());
  using Flags = py::array_t<bool, py::array::c_style | py::array::forcecast>;
  std::optional<Flags> skip;
  if (!skipped.is_none()) {
    skip = Flags::ensure(skipped);
    if (!*skip || static_cast<std::size_t>(skip->size()) != n) {
      throw py::value_error("the mask must have the temperatures' shape");
    }
  }
  std::array<double*, kQuantities> out{};
  if (!into.is_none()) {
    out = resultArrays(into, v, wanted);
  } else {
    // The arrays of T and the properties are views of one block: a single allocation of fresh
    // memory costs the kernel far less than one each, which is a tenth of the whole call at a
    // million points. It holds the quantities asked for, and no more.
    const auto rows = static_cast<py::ssize_t>(std::count(wanted.begin(), wanted.end(), true));
    std::vector<py::ssize_t> shape{rows};
    shape.insert(shape.end(), v.shape(), v.shape() + v.ndim());
    py::array_t<double> block(shape);
    py::ssize_t row = 0;
    for (std::size_t i = 0; i < kQuantities; ++i) {
      if (!wanted[i]) continue;
      out[i] = block.mutable_data() + static_cast<std::size_t>(row) * n;
      // (row, ...): a view of the temperatures' shape, () too, never a NumPy scalar.
      values[i] = block[py::make_tuple(py::int_(row++), py::ellipsis())];
    }
  }
  std::size_t done = 0;
  {
    py::gil_scoped_release released;
    done = evaluateChunked(fluid, unit, v.data(), n, out, refusal, outUnits, givenT,
                           skip ? skip->data() : nullptr);
  }
  // Refused: the block, written up to that point, is dropped with the result, and what out=
  // holds is no result.
  if (done < n) refuse(fluid, unitText, v.data()[done], indexText(v, done));
  if (!into.is_none()) {
    describe(into, fluid, unitText, outUnits, !units.is_none());
    return py::reinterpret_borrow<py::object>(into);
  }
  return newResult(fluid, unitText, outUnits, !units.is_none(), values);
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

// properties() as CPython calls it, with its arguments in a vector and the names of those
// given by keyword after them. pybind11's dispatcher takes about 80 ns to bind six arguments
// with defaults, more than the whole computation of one point; this binds them by the rules
// of a Python function with that signature.
PyObject* propertiesEntry(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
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
    Py_ssize_t i = 0;
    while (i < kCount && name != kKeys[i]) ++i;
    for (Py_ssize_t j = 0; i == kCount && j < kCount; ++j) {
      if (PyUnicode_Compare(name, kKeys[j]) == 0) i = j;
    }
    if (i == kCount) {
      PyErr_Format(PyExc_TypeError, "properties() got an unexpected keyword argument '%U'", name);
      return nullptr;
    }
    if (bound[i]) {
      PyErr_Format(PyExc_TypeError, "properties() got multiple values for argument '%U'", name);
      return nullptr;
    }
    bound[i] = args[nargs + k];
  }
  for (Py_ssize_t i = 0; i < kCount; ++i) {
    if (bound[i]) continue;
    if (i < kRequired) {
      PyErr_Format(PyExc_TypeError, "properties() missing required argument '%U'", kKeys[i]);
      return nullptr;
    }
    bound[i] = kDefaults[i];
  }
  try {
    return properties(bound[0], bound[1], bound[2], bound[3], bound[4], bound[5], bound[6])
        .release()
        .ptr();
  } catch (...) {
    // pybind11's own translation, as its dispatcher applies it: this module registers none.
    py::detail::translate_exception(std::current_exception());
    return nullptr;
  }
}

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

}  // namespace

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
  if (step.has_value() == count.has_value()) {
    throw py::value_error("a range needs either --step or --points");
  }
  for (const auto& [option, text] : {std::pair{"--from", &from}, std::pair{"--to", &to}}) {
    if (!readTemperature(*text)) {
      throw py::value_error(std::string(option) + " " + quoted(*text) + ": " +
                            std::string(kNotANumberMessage));
    }
  }
  if (step && !readTemperature(*step)) {
    throw py::value_error("--step " + quoted(*step) +
                          " is not a number: give a step such as 0.5 or 1e-3");
  }
  if (count && *count > kMaxRows) {
    throw py::value_error("--points asks for more than the " + std::to_string(kMaxRows) +
                          " points a range may have");
  }
  auto range = step ? rangeByStep(from, to, *step) : rangeByPoints(from, to, *count);
  if (auto* error = std::get_if<std::string>(&range)) throw py::value_error(*error);
  const Points points(std::get<Range>(range));
  std::vector<double> values(points.size());
  for (std::uint64_t i = 0; i < points.size(); ++i) values[i] = *readTemperature(points.text(i));
  return values;
}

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
      "unit_symbol",
      [](py::handle unit) { return std::string(temperatureSymbol(unitNamed(unit))); },
      py::arg("unit"), "How a temperature unit is written after a number: °C, °F, K or °R.");
  m.def(
      "_identity", [](double x) { return x; }, py::arg("x"),
      "Returns x: the cheapest call into this module, which the benchmarks measure against.");
}
