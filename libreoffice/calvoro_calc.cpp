// The Calc functions CALVORO, CALVOROTEXT, CALVOROUNITS and CALVOROERROR: a UNO component in
// the office's own process, on the core, one cell's point per call.
//
// Calc reads each argument declared double or string as its built-ins read theirs: a range in
// an ordinary cell gives the value in the cell's own row or column, or #VALUE! where it has
// none, and in an array formula every argument may be an array, the call made once for each
// cell of the broadcast result. A refusal throws IllegalArgumentException, which Calc shows as
// Err:502 in that cell; CALVOROERROR gives its message for the same arguments.

#include <array>
#include <bit>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/lang/XServiceName.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <cppuhelper/implbase3.hxx>
#include <cppuhelper/supportsservice.hxx>
#include <cstdint>
#include <new>
#include <org/calvoro/calc/XCalvoro.hpp>
#include <rtl/string.hxx>
#include <rtl/ustring.hxx>
#include <string>
#include <string_view>

#include "calc/evaluate.h"
#include "calc/fluids.h"
#include "calc/lookup.h"
#include "calc/properties.h"
#include "calc/temperature_text.h"
#include "calc/temperature_units.h"
#include "calc/words.h"
#include "present/simplify.h"

using namespace com::sun::star;
using rtl::OString;
using rtl::OUString;

namespace calvoro::office {
namespace {

constexpr char kImplementation[] = "org.calvoro.calc.Calvoro";
constexpr char kAddInService[] = "com.sun.star.sheet.AddIn";

// Calc's own #N/A as a double: a quiet NaN whose low bits hold its error code, 32767, which
// Calc reads back as that error in a cell, a single one or one of an array. An empty cell
// would be 0 to every formula that reads it.
constexpr double kNotAvailable = std::bit_cast<double>(std::uint64_t{0x7FF8000000007FFF});

std::string utf8(const OUString& text) {
  const OString bytes = OUStringToOString(text, RTL_TEXTENCODING_UTF8);
  return std::string(bytes.getStr(), static_cast<std::size_t>(bytes.getLength()));
}

OUString text(std::string_view utf8) {
  return OUString(utf8.data(), static_cast<sal_Int32>(utf8.size()), RTL_TEXTENCODING_UTF8);
}

[[noreturn]] void refuse(const std::string& message) {
  throw lang::IllegalArgumentException(text(message), {}, 0);
}

// One cell's call, checked and computed: the value, or why there is none.
struct Outcome {
  double value = 0;
  std::string refused;   // the message; empty where `value` holds
  bool outside = false;  // refused for the fluid's interval alone
};

Outcome compute(const OUString& fluidName, double t, const OUString& unitName,
                const OUString& key) {
  const std::string fluidText = utf8(fluidName), unitText = utf8(unitName), keyText = utf8(key);
  const FluidEntry* fluid = findFluid(fluidText);
  if (!fluid) return {0, unknownFluidMessage(fluidText, "its full name")};
  const std::optional<std::string_view> unit = findUnit(unitText);
  if (!unit) return {0, unknownUnitMessage(singleQuoted(unitText), unitText)};
  const PropertyRow* property = findProperty(keyText);
  if (!property) return {0, unknownPropertyMessage(keyText)};
  Outcome out;
  const std::array<Column, 1> column{{{property->field, &out.value}}};
  if (evaluateMany(*fluid, unitOf(*unit), &t, 1, column, Refusal::Stop) == 0) {
    return {0, refusalMessage(*fluid, t, *unit), true};
  }
  return out;
}

// Whether the optional fifth argument asks for #N/A outside the interval: "nan", in any
// letter case and without blanks around it.
bool nanOutside(const uno::Any& mode) {
  if (!mode.hasValue()) return false;
  OUString text;
  if (mode >>= text) {
    const std::string given = utf8(text);
    if (sameIgnoringCase(trimBlanks(given), "nan")) return true;
  }
  refuse(R"(the fifth argument may only be "nan", or be left out)");
}

// The value, #N/A for a point outside the interval where "nan" asks for it, or the refusal.
double valueOf(const Outcome& outcome, bool nan) {
  if (outcome.refused.empty()) return outcome.value;
  if (outcome.outside && nan) return kNotAvailable;
  refuse(outcome.refused);
}

// A C++ exception other than UNO's that left a call would end the office's process: memory
// that runs out refuses the one cell instead.
template <typename Body>
auto guarded(Body body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    throw uno::RuntimeException("out of memory");
  }
}

class Calvoro : public cppu::WeakImplHelper3<org::calvoro::calc::XCalvoro, lang::XServiceName,
                                             lang::XServiceInfo> {
 public:
  double SAL_CALL calvoro(const OUString& fluid, double temperature, const OUString& unit,
                          const OUString& key, const uno::Any& mode) override {
    return guarded([&] {
      const bool nan = nanOutside(mode);
      return valueOf(compute(fluid, temperature, unit, key), nan);
    });
  }

  // The value's text as the window shows it; #N/A, a number, where "nan" leaves it out.
  uno::Any SAL_CALL calvorotext(const OUString& fluid, double temperature, const OUString& unit,
                                const OUString& key, const uno::Any& mode) override {
    return guarded([&] {
      const bool nan = nanOutside(mode);
      const Outcome outcome = compute(fluid, temperature, unit, key);
      const double value = valueOf(outcome, nan);
      if (!outcome.refused.empty()) return uno::Any(value);
      return uno::Any(text(simplifiedText(value).view()));
    });
  }

  OUString SAL_CALL calvorounits(const OUString& key) override {
    return guarded([&] {
      const std::string keyText = utf8(key);
      const PropertyRow* property = findProperty(keyText);
      if (!property) refuse(unknownPropertyMessage(keyText));
      return text(property->unit);
    });
  }

  OUString SAL_CALL calvoroerror(const OUString& fluid, double temperature, const OUString& unit,
                                 const OUString& key) override {
    return guarded([&] { return text(compute(fluid, temperature, unit, key).refused); });
  }

  OUString SAL_CALL getServiceName() override { return kImplementation; }
  OUString SAL_CALL getImplementationName() override { return kImplementation; }
  sal_Bool SAL_CALL supportsService(const OUString& name) override {
    return cppu::supportsService(this, name);
  }
  uno::Sequence<OUString> SAL_CALL getSupportedServiceNames() override {
    uno::Sequence<OUString> names(1);
    names[0] = kAddInService;
    return names;
  }
};

}  // namespace
}  // namespace calvoro::office

// The constructor that the extension's .components file names.
extern "C" SAL_DLLPUBLIC_EXPORT uno::XInterface* org_calvoro_calc_Calvoro_get_implementation(
    uno::XComponentContext*, const uno::Sequence<uno::Any>&) {
  return cppu::acquire(new calvoro::office::Calvoro);
}
