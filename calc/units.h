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

}  // namespace calvoro
