#pragma once

#include <optional>
#include <string_view>

// Reads a temperature as the user typed it: blanks and tabs around it are ignored, the rest
// must be an optional sign, digits with an optional point (".5" and "5." both count) and an
// optional exponent. The point is always the decimal separator, whatever the locale. A value
// beyond the range of a double is not a number; one below it reads as 0 or a subnormal.
// The reading is correctly rounded.
std::optional<double> readTemperature(std::string_view text);
