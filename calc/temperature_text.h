#pragma once

#include <optional>
#include <string_view>

namespace calvoro {

// Reads a temperature as the user typed it: blanks and tabs around it are ignored, the rest
// must be an optional sign, digits with an optional point (".5" and "5." both count) and an
// optional exponent. The point is always the decimal separator, whatever the locale. A value
// beyond the range of a double is not a number; one below it reads as 0 or a subnormal.
// The reading is correctly rounded.
std::optional<double> readTemperature(std::string_view text);

// What the user is told when readTemperature finds no number.
inline constexpr std::string_view kNotANumberMessage =
    "Temperature is not a number. Enter a value such as 25 or -40.5.";

// The text without the blanks and tabs around it, which readTemperature ignores.
std::string_view trimBlanks(std::string_view text);

}  // namespace calvoro
