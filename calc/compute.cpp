/*
 * Turns the window's texts into a kelvin temperature with its powers and hands the record to at
 * most one fluid routine.
 */
#include <cmath>
#include <optional>
#include <string>

#include "calc/calc_state.h"
#include "calc/evaluate.h"
#include "calc/fluids.h"
#include "calc/temperature_text.h"
#include "calc/units.h"

namespace calvoro {

TemperatureUnit unitOf(std::string_view unitText) {
  if (unitText == kCelsius) return TemperatureUnit::Celsius;
  if (unitText == kFahrenheit) return TemperatureUnit::Fahrenheit;
  if (unitText == kRankine) return TemperatureUnit::Rankine;
  return TemperatureUnit::Kelvin;
}

void Calculation::Command1_Click() {
  CalcState& s = state_;
  // Zeroed before the input is read, so unreadable text leaves zeros here but the previous T and
  // powers.
  s.rho = 0;
  s.mu = 0;
  s.nu = 0;
  s.cp = 0;
  s.k = 0;
  s.Pr = 0;
  s.alpha = 0;
  s.beta = 0;

  const std::optional<double> v = readTemperature(window_.text(InputBox::Text1));
  if (!v) {
    window_.showInformation(std::string(kNotANumberMessage));
    return;
  }

  // 212 in Fahrenheit gives (212 - 32) * 5/9 + 273.15 = 373.15.
  s.T = toKelvin(*v, unitOf(window_.text(InputBox::Combo1)));
  formPowers(s);

  const std::string fluid = window_.text(InputBox::Combo2);
  for (const FluidEntry* entry : kFluidTable) {
    // With no match the command ends without a message, the properties 0 and T already replaced.
    if (entry->inWindow() && entry->text == fluid) {
      (this->*entry->routine)();
      return;
    }
  }
}

}  // namespace calvoro
