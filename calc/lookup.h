#pragma once

// The names by which calvoro-table, the Python module, the C library and the Calc functions are
// told a fluid, a unit or a property: a short one that a person types without quotes, or the
// window's own text, each in any letter case and without the blanks around it.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calvoro {

struct FluidEntry;
struct PropertyRow;

// The fluid named by its short name or its window text, in any letter case and without blanks
// around it; nullptr if none.
const FluidEntry* findFluid(std::string_view name);

// The short name closest to a name that matched none, when one is within two typing slips.
std::optional<std::string_view> closestFluidName(std::string_view name);

// The window's unit text named by its letter (c, f, k, r), its full name, or as --output-units
// writes it (degC, °C, degF, °F, degR, °R), in any letter case and without blanks around it.
std::optional<std::string_view> findUnit(std::string_view name);

// The unit's name closest to a name that matched none, lowered ("celsius", "degf"), when one is
// within two typing slips.
std::optional<std::string> closestUnitName(std::string_view name);

// The property named by its key, in any letter case and without blanks around it; nullptr if
// none. For the front ends that read a name a person typed; the module's keys are exact.
const PropertyRow* findProperty(std::string_view name);

// The key closest to a name that matched none, when one is within two typing slips.
std::optional<std::string_view> closestPropertyKey(std::string_view name);

// The spellings of a unit that the front ends take besides the window's text, in any letter
// case: its letter first, then those of UDUNITS-2 and of the degree sign. Kelvin's first.
struct UnitSpelling {
  std::string_view spelling;
  std::string_view text;  // the window's unit text it stands for
};
extern const std::span<const UnitSpelling> kUnitSpellings;

// The spellings of the unit whose window text this is, in kUnitSpellings' order: its letter
// first.
std::vector<std::string_view> spellingsOf(std::string_view unitText);

// What the module and the Calc functions say of a name that matched none: the name in single
// quotes, the nearest valid one where a typing slip is likely, then every valid one.
// `orElse` ends the fluids' list with what else a front end takes: "a fluid's name as ...".
std::string unknownFluidMessage(std::string_view name, std::string_view orElse);
// `shown` is the given unit as the message writes it ('Celcius', or an object's repr), `typed`
// its text, if it was one, whose nearest unit the message names.
std::string unknownUnitMessage(std::string_view shown, std::string_view typed);
std::string unknownPropertyMessage(std::string_view name);

}  // namespace calvoro
