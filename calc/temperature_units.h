#pragma once

#include <array>
#include <string_view>

namespace calvoro {

// The unit texts that the compute command converts, compared whole, exactly and
// case-sensitively. Any other text, "Kelvin" among them, is taken as kelvin.
inline constexpr std::string_view kCelsius = "Celsius";
inline constexpr std::string_view kFahrenheit = "Fahrenheit";
inline constexpr std::string_view kKelvin = "Kelvin";
inline constexpr std::string_view kRankine = "Rankine";

// The unit box's list, in its order.
inline constexpr std::array<std::string_view, 4> kUnitList = {kCelsius, kFahrenheit, kKelvin,
                                                              kRankine};

enum class TemperatureUnit { Celsius, Fahrenheit, Rankine, Kelvin };

// The first unit text that equals `unitText` whole; any other text, "Kelvin" among them, is
// kelvin.
TemperatureUnit unitOf(std::string_view unitText);

// How a temperature unit is written after a number: "°C", "°F", "K", "°R".
std::string_view temperatureSymbol(std::string_view unitText);

}  // namespace calvoro
