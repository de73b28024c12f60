/*
 * Matches a unit's text whole against the known names and turns the result into a printed symbol;
 * both functions share that one match, so an empty or unknown text gives kelvin and "K".
 */
#include "calc/temperature_units.h"

namespace calvoro {

TemperatureUnit unitOf(std::string_view unitText) {
  if (unitText == kCelsius) return TemperatureUnit::Celsius;
  if (unitText == kFahrenheit) return TemperatureUnit::Fahrenheit;
  if (unitText == kRankine) return TemperatureUnit::Rankine;
  return TemperatureUnit::Kelvin;
}

std::string_view temperatureSymbol(std::string_view unitText) {
  switch (unitOf(unitText)) {
    case TemperatureUnit::Celsius:
      return "°C";
    case TemperatureUnit::Fahrenheit:
      return "°F";
    case TemperatureUnit::Rankine:
      return "°R";
    case TemperatureUnit::Kelvin:
      break;
  }
  return "K";
}

}  // namespace calvoro
