#include <cmath>
#include <optional>
#include <string>

#include "calc/calc_state.h"
#include "calc/evaluate.h"
#include "calc/fluids.h"
#include "calc/temperature_text.h"
#include "calc/units.h"

TemperatureUnit unitOf(std::string_view unitText) {
  if (unitText == kCelsius) return TemperatureUnit::Celsius;
  if (unitText == kFahrenheit) return TemperatureUnit::Fahrenheit;
  if (unitText == kRankine) return TemperatureUnit::Rankine;
  return TemperatureUnit::Kelvin;
}

double toKelvin(double v, TemperatureUnit unit) {
  switch (unit) {
    case TemperatureUnit::Celsius:
      return v + 273.15;
    case TemperatureUnit::Fahrenheit: {
      const double q = 5.0 / 9.0;
      return (v - 32) * q + 273.15;
    }
    case TemperatureUnit::Rankine:
      // The factor is the rounded decimal, not 5/9: a Rankine value converts a little high,
      // and 360 R lands just inside air's interval.
      return v * 0.555555556;
    case TemperatureUnit::Kelvin:
      break;
  }
  return v;
}

void formPowers(CalcState& s) {
  // Formed on every command, whatever the fluid. Below 0 K or far above any interval they may
  // be NaN or infinite; every fluid refuses such a T before a correlation reads them.
  // Each is a call of the C library's pow, T2 too: T * T is rounded differently from pow for
  // about one T in a thousand, and the build keeps the compiler from substituting it.
  s.T05 = std::pow(s.T, 0.5);
  s.T15 = std::pow(s.T, 1.5);
  s.T2 = std::pow(s.T, 2);
  s.T25 = std::pow(s.T, 2.5);
}

void Calculation::Command1_Click() {
  CalcState& s = state_;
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

  s.T = toKelvin(*v, unitOf(window_.text(InputBox::Combo1)));
  formPowers(s);

  const std::string fluid = window_.text(InputBox::Combo2);
  for (const FluidEntry* entry : kFluidTable) {
    if (entry->text == fluid) {
      (this->*entry->routine)();
      return;
    }
  }
}
