#include "units/output_units.h"

#include <dlfcn.h>
#include <udunits2.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "calc/lookup.h"
#include "calc/temperature_text.h"
#include "calc/words.h"

namespace calvoro {

namespace {

// A preset writes each quantity in the unit its catalogue row gives it (calc/properties.h);
// si, and an empty unit, keep SI.
struct Preset {
  std::string_view name;
  std::string_view PresetUnits::*unit;  // nullptr: SI throughout
};
constexpr std::array<Preset, 3> kPresets = {{
    {"si", nullptr},
    {"engineering", &PresetUnits::engineering},
    {"us", &PresetUnits::us},
}};

// Engineering spellings that the database lacks or reads otherwise, each defined in the
// database's own terms.
struct Alias {
  const char* symbol;
  const char* definition;
};
constexpr Alias kAliases[] = {
    {"cP", "0.001 Pa.s"},  // centipoise: the database has no poise symbol
    {"cSt", "1e-6 m2/s"},  // centistokes
    {"°C", "K @ 273.15"}, {"°F", "degF"},
    {"°R", "degR"},       {"Btu", "1055.05585262 J"},  // the International Table Btu, exactly
};

// The library, and the expat it needs, are loaded with the first unit other than SI, so that a
// plain table starts as fast as without them.
struct Udunits {
  // The types come from the header through decltype, which does not evaluate the name, so these
  // fields make no link-time reference to the library.
  decltype(&ut_set_error_message_handler) setErrorMessageHandler;
  decltype(&ut_ignore) ignore;
  decltype(&ut_read_xml) readXml;
  decltype(&ut_parse) parse;
  decltype(&ut_free) free;
  decltype(&ut_map_symbol_to_unit) mapSymbolToUnit;
  decltype(&ut_unmap_symbol_to_unit) unmapSymbolToUnit;
  decltype(&ut_map_name_to_unit) mapNameToUnit;
  decltype(&ut_unmap_name_to_unit) unmapNameToUnit;
  decltype(&ut_are_convertible) areConvertible;
  decltype(&ut_get_converter) getConverter;
  decltype(&cv_convert_double) convertDouble;
  decltype(&cv_convert_doubles) convertDoubles;
  decltype(&cv_free) freeConverter;
};

// The cast takes its type from the field passed in, so the compiler cannot notice a name paired
// with the wrong field. A missing function throws here, which lets callers use every pointer
// without a null check.
template <typename Function>
void bind(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (function == nullptr) {
    throw OutputUnitsError(std::string("UDUNITS-2 has no ") + name + ": " + dlerror());
  }
}

const Udunits& udunits() {
  static const Udunits u = [] {
    void* library = dlopen("libudunits2.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      throw OutputUnitsError(
          std::string("UDUNITS-2 could not be loaded (on Debian: apt install libudunits2-0): ") +
          dlerror());
    }
    Udunits f{};
    bind(library, "ut_set_error_message_handler", f.setErrorMessageHandler);
    bind(library, "ut_ignore", f.ignore);
    bind(library, "ut_read_xml", f.readXml);
    bind(library, "ut_parse", f.parse);
    bind(library, "ut_free", f.free);
    bind(library, "ut_map_symbol_to_unit", f.mapSymbolToUnit);
    bind(library, "ut_unmap_symbol_to_unit", f.unmapSymbolToUnit);
    bind(library, "ut_map_name_to_unit", f.mapNameToUnit);
    bind(library, "ut_unmap_name_to_unit", f.unmapNameToUnit);
    bind(library, "ut_are_convertible", f.areConvertible);
    bind(library, "ut_get_converter", f.getConverter);
    bind(library, "cv_convert_double", f.convertDouble);
    bind(library, "cv_convert_doubles", f.convertDoubles);
    bind(library, "cv_free", f.freeConverter);
    return f;
  }();
  return u;
}

// The database's parser and maps are not safe to use from two threads; its converters are.
std::mutex& unitsLock() {
  static std::mutex lock;
  return lock;
}

// Read once, on the first unit other than SI. Called with unitsLock() held.
ut_system* unitSystem() {
  static ut_system* const system = [] {
    const Udunits& u = udunits();
    u.setErrorMessageHandler(u.ignore);
    ut_system* s = u.readXml(nullptr);
    if (s == nullptr) {
      throw OutputUnitsError(
          "the UDUNITS-2 unit database could not be read (on Debian: apt install "
          "libudunits2-data)");
    }
    for (const Alias& a : kAliases) {
      // As a symbol and as a name, in any letter case, so that no entry of the database
      // under the same spelling shadows it.
      ut_unit* unit = u.parse(s, a.definition, UT_UTF8);
      u.unmapSymbolToUnit(s, a.symbol, UT_UTF8);
      u.unmapNameToUnit(s, a.symbol, UT_UTF8);
      if (unit == nullptr || u.mapSymbolToUnit(a.symbol, UT_UTF8, unit) != UT_SUCCESS ||
          u.mapNameToUnit(a.symbol, UT_UTF8, unit) != UT_SUCCESS) {
        throw OutputUnitsError(std::string("the unit alias ") + a.symbol + " could not be defined");
      }
      u.free(unit);
    }
    return s;
  }();
  return system;
}

// unique_ptr skips the deleter for null, so a failed parse never reaches ut_free.
struct FreeUnit {
  void operator()(ut_unit* unit) const { udunits().free(unit); }
};
using Unit = std::unique_ptr<ut_unit, FreeUnit>;

// Null when the text is no known unit. Call with unitsLock() held, as unitSystem() requires; the
// copy supplies the terminating zero that a string_view lacks.
Unit parseUnit(std::string_view text) {
  return Unit(udunits().parse(unitSystem(), std::string(text).c_str(), UT_UTF8));
}

bool isPrandtl(std::size_t i) {
  return quantityName(i) == "Pr";
}

std::string describe(std::size_t i) {
  const std::string name(quantityName(i));
  // Quantity 0 is the temperature, which is not in kProperties, so property i sits at i - 1.
  const std::string title = i == 0 ? "Temperature" : std::string(kProperties[i - 1].name);
  return name + " (" + title + ", SI unit " + std::string(quantityUnit(i)) + ")";
}

const Preset* presetNamed(std::string_view name) {
  for (const Preset& p : kPresets) {
    if (lowerCase(name) == p.name) return &p;
  }
  return nullptr;
}

// The pairs and the preset of a request, each without its blanks.
std::vector<std::string_view> split(std::string_view list) {
  std::vector<std::string_view> parts = commaSeparated(list);
  for (std::string_view& part : parts) part = trimBlanks(part);
  return parts;
}

// The unit a quantity is written in by a preset, "" where it keeps SI.
std::string_view presetUnit(const Preset& preset, std::size_t i) {
  return preset.unit ? quantityPresets(i).*preset.unit : std::string_view();
}

// A unit the quantity accepts, for the messages: engineering's, or else the US one.
std::string example(std::size_t i) {
  if (isPrandtl(i)) return "Pr=1";
  std::string_view unit = presetUnit(kPresets[1], i);
  // For rho, engineering has no entry, so the example becomes rho=lb/ft^3 from us.
  if (unit.empty() || unit == quantityUnit(i)) unit = presetUnit(kPresets[2], i);
  return std::string(quantityName(i)) + "=" + std::string(unit);
}

// Ignores letter case. Returns kQuantities when nothing matches, which callers must test before
// indexing with it.
std::size_t quantityIndex(std::string_view name) {
  for (std::size_t i = 0; i < kQuantities; ++i) {
    if (lowerCase(name) == lowerCase(quantityName(i))) return i;
  }
  return kQuantities;
}

std::string quantityList() {
  std::string list;
  for (std::size_t i = 0; i < kQuantities; ++i) {
    list += (i ? ", " : "") + std::string(quantityName(i));
  }
  return list;
}

}  // namespace

// Owns one library converter. Copying is deleted so that it is freed once; copies of OutputUnits
// share it through the shared_ptr.
struct OutputUnits::Converter {
  cv_converter* converter;
  explicit Converter(cv_converter* c) : converter(c) {}
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() { udunits().freeConverter(converter); }
};

OutputUnits::OutputUnits() {
  for (std::size_t i = 0; i < kQuantities; ++i) texts_[i] = quantityUnit(i);
}

// An unknown preset gives an empty string. The text is built from the table alone, without loading
// UDUNITS-2.
std::string OutputUnits::presetText(std::string_view preset) {
  const Preset* p = presetNamed(preset);
  if (p == nullptr) return {};
  std::string text;
  for (std::size_t i = 0; i < kQuantities; ++i) {
    const std::string_view unit = presetUnit(*p, i);
    text += (i ? ", " : "") + std::string(quantityName(i)) + "=" +
            std::string(unit.empty() ? quantityUnit(i) : unit);
  }
  return text;
}

OutputUnits OutputUnits::parse(std::string_view request) {
  // A line break reaches UDUNITS-2's scanner, which echoes it to standard output; no control
  // character belongs in a unit, so none is passed on.
  if (hasControlCharacter(request)) {
    throw OutputUnitsError(inQuotes(request) +
                           " holds a control character; a unit is printable text, such as "
                           "mu=mPa*s");
  }
  OutputUnits units;
  const std::vector<std::string_view> parts = split(request);
  std::array<std::string, kQuantities> asked;  // "" keeps SI
  // Marks explicit pairs only, not preset units, so "us,T=degC" may replace degF while
  // "T=degC,T=degF" is refused.
  std::array<bool, kQuantities> given{};
  for (std::size_t n = 0; n < parts.size(); ++n) {
    const std::string_view part = parts[n];
    const auto equals = part.find('=');
    if (equals == std::string_view::npos) {
      const Preset* preset = presetNamed(part);
      if (preset == nullptr) {
        throw OutputUnitsError("unknown preset " + inQuotes(part) +
                               ": the presets are si, engineering and us; or give pairs such "
                               "as mu=mPa*s,T=degC");
      }
      // A preset overwrites all of asked, so after a pair it would silently discard that pair.
      if (n > 0) {
        throw OutputUnitsError("the preset " + inQuotes(part) +
                               " may only come first, before the pairs that change it");
      }
      for (std::size_t i = 0; i < kQuantities; ++i) asked[i] = presetUnit(*preset, i);
      continue;
    }
    const std::string_view name = trimBlanks(part.substr(0, equals));
    const std::string_view unit = trimBlanks(part.substr(equals + 1));
    const std::size_t i = quantityIndex(name);
    if (i == kQuantities) {
      throw OutputUnitsError("unknown quantity " + inQuotes(name) + " in " + inQuotes(part) +
                             ": the quantities are " + quantityList() + "; for example mu=mPa*s");
    }
    if (given[i]) {
      throw OutputUnitsError(describe(i) + " is given twice; give it once, for example " +
                             example(i));
    }
    given[i] = true;
    if (unit.empty()) {
      throw OutputUnitsError(inQuotes(part) + " names no unit for " + describe(i) +
                             "; for example " + example(i));
    }
    asked[i] = unit;
  }

  // Runs after the whole request has been read, so a misspelt name or a repeated quantity is
  // reported before the library is loaded.
  for (std::size_t i = 0; i < kQuantities; ++i) {
    if (asked[i].empty()) continue;
    const std::string pair = std::string(quantityName(i)) + "=" + asked[i];
    // Compared as text, without UDUNITS-2; Pr keeps its SI text and gets no converter.
    if (isPrandtl(i)) {
      if (asked[i] != "1") {
        throw OutputUnitsError(inQuotes(pair) + ": " + describe(i) +
                               " has no unit other than 1; only Pr=1");
      }
      continue;
    }
    // Declared before the two units, so they are freed before the lock is released.
    const std::lock_guard<std::mutex> held(unitsLock());
    const Unit to = parseUnit(asked[i]);
    if (!to) {
      throw OutputUnitsError(inQuotes(pair) + ": UDUNITS-2 knows no unit " + inQuotes(asked[i]) +
                             "; " + describe(i) + " may be, for example, " + example(i));
    }
    const Unit from = parseUnit(quantityUnit(i));
    if (!udunits().areConvertible(from.get(), to.get())) {
      throw OutputUnitsError(inQuotes(pair) + ": " + inQuotes(asked[i]) + " is not a unit of " +
                             describe(i) + "; for example " + example(i));
    }
    // A named SI unit gets a converter too; only quantities left out, and Pr, stay null.
    units.converters_[i] =
        std::make_shared<const Converter>(udunits().getConverter(from.get(), to.get()));
    units.texts_[i] = asked[i];
  }
  return units;
}

bool OutputUnits::converts() const {
  return std::any_of(converters_.begin(), converters_.end(), [](const auto& c) { return c; });
}

bool OutputUnits::writesTIn(std::string_view unitText) const {
  // Compares what findUnit makes of T's unit text, not the user's raw spelling.
  return findUnit(texts_[0]) == unitText;
}

double OutputUnits::convert(std::size_t i, double si) const {
  // With T=degC, 293.15 becomes 20, up to rounding; without a converter the value returns
  // unchanged and the library is not touched.
  return converters_[i] ? udunits().convertDouble(converters_[i]->converter, si) : si;
}

void OutputUnits::convert(std::size_t i, double* values, std::size_t n) const {
  if (converters_[i] && n > 0) {
    // Input and output are the same array, so the SI values are overwritten; a second call would
    // convert them again.
    udunits().convertDoubles(converters_[i]->converter, values, n, values);
  }
}

}  // namespace calvoro
