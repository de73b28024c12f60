#pragma once

// The steps of a compute command that every front end shares. The window's Command1_Click and
// fluid routines run them on the texts of its boxes, one point per press; the Python module
// and the table program run them through evaluateMany, for a fluid they name. So a double
// never comes from two pieces of code.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "calc/calc_state.h"
#include "calc/rounded.h"
#include "calc/temperature_units.h"

namespace calvoro {

struct FluidEntry;

// The kelvin value of v in `unit`, on one point (double) or on several (LanesOf<N>).
template <typename Value>
[[gnu::always_inline]] inline Value kelvinOf(Value v, TemperatureUnit unit) {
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

inline double toKelvin(double v, TemperatureUnit unit) {
  return kelvinOf(v, unit);
}

// The value in `unit` of a kelvin temperature: toKelvin's inverse, up to a rounding, for
// points chosen inside an interval that is given in kelvin.
inline double fromKelvin(double T, TemperatureUnit unit) {
  switch (unit) {
    case TemperatureUnit::Celsius:
      return T - 273.15;
    case TemperatureUnit::Fahrenheit:
      return (T - 273.15) / (5.0 / 9.0) + 32;
    case TemperatureUnit::Rankine:
      return T / 0.555555556;
    case TemperatureUnit::Kelvin:
      break;
  }
  return T;
}

// T05, T15, T2 and T25 from the record's T, each correctly rounded (calc/rounded.h).
inline void formPowers(Numbers& s) {
  // Formed on every command, whatever the fluid. Below 0 K or far above any interval they may
  // be NaN or infinite; every fluid refuses such a T before a correlation reads them.
  const Powers p = powersOf(s[Field::T]);
  s[Field::T05] = p.T05;
  s[Field::T15] = p.T15;
  s[Field::T2] = p.T2;
  s[Field::T25] = p.T25;
}

// The fluid's open interval: both ends excluded, and a T that is not a number is outside.
bool accepts(const FluidEntry& fluid, double T);

// The properties from T and its powers, for a T that the fluid accepts.
void evaluateProperties(const FluidEntry& fluid, Numbers& s);

// One of the values evaluateMany writes for every point: the record's field (T, a power or a
// property) and the n doubles it goes to.
struct Column {
  Field field;
  double* values;
};

// Where evaluateMany writes T and every property, in the catalogue's order, of the points
// whose values go to `into[0]` (T) .. `into[kQuantities - 1]`.
inline std::array<Column, kQuantities> quantityColumns(
    const std::array<double*, kQuantities>& into) {
  std::array<Column, kQuantities> columns{};
  for (std::size_t i = 0; i < kQuantities; ++i) columns[i] = {quantityField(i), into[i]};
  return columns;
}

// What evaluateMany does at a point that the fluid refuses.
enum class Refusal {
  Stop,  // write nothing more and return the point's index
  NaN,   // write T, and NaN for every property
};

// The vector units a bulk loop may run on. Every one gives the same doubles.
enum class VectorUnits {
  Portable,  // any x86-64: one point at a time
  Avx2,      // four points at a time, on AVX2 and FMA
  Avx512,    // eight points at a time, on AVX-512 and FMA
};

// The widest this CPU has.
VectorUnits widestVectorUnits();

// The n temperatures v[0..n) in `unit`, each through the steps of a press of Compute: the
// kelvin conversion, the powers, the range test and the fluid's frame. Returns n, or with
// Refusal::Stop the index of the first point the fluid refuses.
std::size_t evaluateMany(const FluidEntry& fluid, TemperatureUnit unit, const double* v,
                         std::size_t n, std::span<const Column> columns, Refusal refusal);
// The same on the given vector units, or on the widest this CPU has where it lacks them.
std::size_t evaluateManyOn(VectorUnits units, const FluidEntry& fluid, TemperatureUnit unit,
                           const double* v, std::size_t n, std::span<const Column> columns,
                           Refusal refusal);

// What the window says when a fluid refuses T; "betwen" is the message's own spelling.
std::string outOfRangeMessage(std::string_view lowText, std::string_view highText);
// The same for a fluid's own bound texts, for the front ends that name the fluid directly.
std::string outOfRangeMessage(const FluidEntry& fluid);
// That message with the refused value in its unit, as the module and the Calc functions give
// it: "... Refused: 0 Celsius." `where` says where in an array the point lies (" at index 3").
std::string refusalMessage(const FluidEntry& fluid, double v, std::string_view unitText,
                           std::string_view where = "");

}  // namespace calvoro
