#pragma once

// The steps of a compute command that every front end shares. The window's Command1_Click and
// fluid routines run them on the texts of its boxes, one point per press; the Python module
// and the table program run them through evaluateMany, for a fluid they name. So a double
// never comes from two pieces of code.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "calc/calc_state.h"

namespace calvoro {

struct FluidEntry;

enum class TemperatureUnit { Celsius, Fahrenheit, Rankine, Kelvin };

// The first unit text that equals `unitText` whole; any other text, "Kelvin" among them, is
// kelvin.
TemperatureUnit unitOf(std::string_view unitText);

inline double toKelvin(double v, TemperatureUnit unit) {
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

// Whether c is the double that the C library's pow returns for an exact power X = c + e, e
// known to within 2^-45 of c's ulp.
//
// The bound: glibc's pow (sysdeps/ieee754/dbl-64/e_pow.c, Arm's optimized routines) states
// "Worst-case error: 0.54 ULP". If c is not a power of two, its neighbours lie one ulp(c) away
// on both sides, X lies in c's binade, and every other double is more than 0.54 ulp from X
// when |e| < 0.46 ulp: pow can then return c alone. The test takes 0.45, a margin of 0.01 ulp
// for the error in e. A power of two has a half-size gap below it, and goes to pow.
inline bool isPowsDouble(double c, double e) {
  const auto bits = std::bit_cast<std::uint64_t>(c);
  if ((bits & ((std::uint64_t{1} << 52) - 1)) == 0) return false;
  const double ulp = c - std::bit_cast<double>(bits - 1);
  return std::fabs(e) < 0.45 * ulp;
}

// T05, T15, T2 and T25 from the record's T: each bit for bit the C library's pow.
inline void formPowers(CalcState& s) {
  // Formed on every command, whatever the fluid. Below 0 K or far above any interval they may
  // be NaN or infinite; every fluid refuses such a T before a correlation reads them.
  // Every power is pow's double. Where T is ordinary (2^-100 < T < 2^100: no product below
  // overflows, underflows or loses its residual to subnormals), each is formed from sqrt and
  // products with their exact errors, and kept where isPowsDouble proves it is pow's; pow
  // is called for the rest, about one power in ten, and for every other T. T * T alone
  // is rounded differently from pow for about one T in a thousand.
  const double T = s.T;
  if (!(T > 0x1p-100 && T < 0x1p100)) {
    s.T05 = std::pow(T, 0.5);
    s.T15 = std::pow(T, 1.5);
    s.T2 = std::pow(T, 2);
    s.T25 = std::pow(T, 2.5);
    return;
  }
  // sqrt is correctly rounded; its error sqrt(T) - root is -(root^2 - T) / (sqrt(T) + root),
  // the residual exact by fma, the sum taken as 2 root: a relative error below 2^-51.
  const double root = std::sqrt(T);
  const double rootError = -std::fma(root, root, -T) / (2 * root);
  s.T05 = isPowsDouble(root, rootError) ? root : std::pow(T, 0.5);

  // T^2 = square + squareError exactly.
  const double square = T * T;
  const double squareError = std::fma(T, T, -square);
  s.T2 = isPowsDouble(square, squareError) ? square : std::pow(T, 2);

  // T^1.5 = T root + T rootError: the product's exact residual and the error term, added to
  // the product in double-double. The candidate's error is then known to within a few
  // 2^-52 of its ulp.
  const double p15 = T * root;
  const double d15 = std::fma(T, root, -p15) + T * rootError;
  const double c15 = p15 + d15;
  s.T15 = isPowsDouble(c15, (p15 - c15) + d15) ? c15 : std::pow(T, 1.5);

  // T^2.5 = (square + squareError)(root + rootError); the product of the two errors, below
  // 2^-105 of T^2.5, is left out within the margin.
  const double p25 = square * root;
  const double d25 = std::fma(square, root, -p25) + (square * rootError + squareError * root);
  const double c25 = p25 + d25;
  s.T25 = isPowsDouble(c25, (p25 - c25) + d25) ? c25 : std::pow(T, 2.5);
}

// The fluid's open interval: both ends excluded, and a T that is not a number is outside.
bool accepts(const FluidEntry& fluid, double T);

// The properties from T and its powers, for a T that the fluid accepts.
void evaluateProperties(const FluidEntry& fluid, CalcState& s);

// One of the values evaluateMany writes for every point: the record's field (T or a
// property) and the n doubles it goes to.
struct Column {
  double CalcState::*field;
  double* values;
};

// What evaluateMany does at a point that the fluid refuses.
enum class Refusal {
  Stop,  // write nothing more and return the point's index
  NaN,   // write T, and NaN for every property
};

// The n temperatures v[0..n) in `unit`, each through the steps of a press of Compute: the
// kelvin conversion, the powers, the range test and the fluid's frame. Returns n, or with
// Refusal::Stop the index of the first point the fluid refuses.
std::size_t evaluateMany(const FluidEntry& fluid, TemperatureUnit unit, const double* v,
                         std::size_t n, std::span<const Column> columns, Refusal refusal);

// What the window says when a fluid refuses T; "betwen" is the message's own spelling.
std::string outOfRangeMessage(std::string_view lowText, std::string_view highText);
// The same for a fluid's own bound texts, for the front ends that name the fluid directly.
std::string outOfRangeMessage(const FluidEntry& fluid);

}  // namespace calvoro
