#pragma once

// Words in the front ends' messages and help texts: lists split at commas, lines wrapped, a
// user's text quoted, and names compared in any letter case or by their typing slips.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace calvoro {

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

// A text as the module's and the Calc functions' messages show it: 'water'.
std::string singleQuoted(std::string_view text);

// Whether a text holds a control character, 0x01 to 0x1f or 0x7f (or a NUL).
bool hasControlCharacter(std::string_view text);

// Names on the command line compare in any letter case: ASCII letters are lowered.
std::string lowerCase(std::string_view text);

// Whether lowerCase makes the same text of a and b, without making either.
bool sameIgnoringCase(std::string_view a, std::string_view b);

// Insertions, deletions and substitutions that turn a into b.
std::size_t editDistance(std::string_view a, std::string_view b);

}  // namespace calvoro
