#pragma once

// Doubles to text and back as std::to_chars and std::from_chars write and read them. Where the
// standard library has them for floating point, they are its own; where it lacks them, as
// Emscripten 3.1's libc++ does, the same texts come from fmt's shortest digits (Dragonbox) and
// fast_float's reading, both correctly rounded, laid out and reported here as the standard
// says. tests/chars_test.cpp holds the two to each other.

#include <charconv>

namespace calvoro {

// std::to_chars(first, last, x): the shortest text that reads back to x, in fixed or
// scientific form, whichever is shorter, fixed at a tie.
std::to_chars_result shortestChars(char* first, char* last, double x);
// std::to_chars(first, last, x, std::chars_format::scientific): the shortest, as d.ddde+xx.
std::to_chars_result shortestScientificChars(char* first, char* last, double x);
// std::to_chars(first, last, x, std::chars_format::scientific, precision).
std::to_chars_result scientificChars(char* first, char* last, double x, int precision);
// std::from_chars(first, last, value): the general format, a minus sign but no plus; out of
// range (a result of infinity or zero from a number that is neither) reported and `value`
// left as it was.
std::from_chars_result readChars(const char* first, const char* last, double& value);

}  // namespace calvoro
