#pragma once

// The names by which calvoro-table and the Python module are told a fluid or a unit: a short
// one that a person types without quotes, or the window's own text, each in any letter case;
// and how the front ends' messages and help texts show what was typed and what they list.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calvoro {

struct FluidEntry;

// The parts of a comma-separated list, as they stand: "air,water" is "air" and "water", and
// an empty list is one empty part.
std::vector<std::string_view> commaSeparated(std::string_view list);

// Words on lines of at most `width` columns (a longer word stands alone), each line after the
// first begun with `indent`: for the help texts and docstrings that list the catalogues.
std::string wrapped(std::string_view words, std::size_t width, std::string_view indent = "");

// A text as the user gave it, for a message: in double quotes and on one line, a control
// character escaped (\n, \x1b), and a text of more than 60 characters cut to its first 60
// and an ellipsis, so that a message stays a line however long the text.
std::string inQuotes(std::string_view text);

// Whether a text holds a control character, 0x01 to 0x1f or 0x7f (or a NUL).
bool hasControlCharacter(std::string_view text);

// Names on the command line compare in any letter case: ASCII letters are lowered.
std::string lowerCase(std::string_view text);

// The fluid named by its short name or its window text, in any letter case; nullptr if none.
const FluidEntry* findFluid(std::string_view name);

// The short name closest to a name that matched none, when one is within two typing slips.
std::optional<std::string_view> closestFluidName(std::string_view name);

// The window's unit text named by its letter (c, f, k, r), its full name, or as --output-units
// writes it (degC, °C, degF, °F, degR, °R), in any letter case and without blanks around it.
std::optional<std::string_view> findUnit(std::string_view name);

// The unit's name closest to a name that matched none, lowered ("celsius", "degf"), when one is
// within two typing slips.
std::optional<std::string> closestUnitName(std::string_view name);

}  // namespace calvoro
