#pragma once

// The steps of a compute command that every front end shares. The window's Command1_Click and
// fluid routines run them on the texts of its boxes, one point per press; the Python module
// and the table program run them through evaluateMany, for a fluid they name. So a double
// never comes from two pieces of code.

#include <array>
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

// The arithmetic that forming the powers needs beyond the operators, for one point. The bulk
// loops' vector units have their own (calc/fluids.cpp), with the same operations on several.
struct OnePoint {
  static double sqrt(double x) { return std::sqrt(x); }
  static double fma(double a, double b, double c) { return std::fma(a, b, c); }
  static std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }
  static double fromBits(std::uint64_t b) { return std::bit_cast<double>(b); }
  static double abs(double x) { return std::fabs(x); }
};

// Where the powers are formed without pow: T in (2^-10, 2^10), which holds every fluid's
// interval. There |y ln T| <= 2.5 * 10 ln 2 for the four exponents, which kPowsWorstError
// needs, and no product in formCandidatesOf overflows, underflows or loses its residual.
inline constexpr double kFastPowersLow = 0x1p-10;
inline constexpr double kFastPowersHigh = 0x1p10;

// The most that pow's double lies from the exact power, in ulps of its binade, for T where
// the powers are formed without pow.
//
// glibc's pow (sysdeps/ieee754/dbl-64/e_pow.c, Arm's optimized routines) states "Worst-case
// error: 0.54 ULP (~= ulperr_exp + 1024*Ln2*relerr_log*2^53)", with "relerr_log: 1.3 * 2^-68
// (Relative error of log, 1.5 * 2^-68 without fma)" and "ulperr_exp: 0.509 ULP (ULP error of
// exp, 0.511 ULP without fma)". 1024 ln 2 is the largest |y ln x| of a finite result. The same
// sum for |y ln T| <= 25 ln 2, with the figures without fma, is
// 0.511 + 25 ln 2 * 1.5 * 2^-15 = 0.5118, taken up to 0.512.
inline constexpr double kPowsWorstError = 0.512;

// Whether c is the double that the C library's pow returns for an exact power X = c + e, e
// known to within 2^-45 of c's ulp.
//
// If c is not a power of two, its neighbours lie one ulp(c) away on both sides, X lies in c's
// binade, and every other double is more than kPowsWorstError from X when
// |e| < 1 - kPowsWorstError = 0.488 ulp: pow can then return c alone. The test takes
// 0.488 - 2^-44 for the computed e, which then holds for the exact e with 2^-45 to spare (the
// double nearest 0.488 lies within 2^-54 of it). A power of two has a half-size gap below it,
// and goes to pow: its gap above is twice the gap below, so the ulp taken, twice the gap below
// less the gap above, is 0 there. Each gap is exact. Where the exact value lies uniformly
// between two doubles, 2.4% of the powers go to pow.
//
// One comparison and no mask combined with another: GCC types the comparisons of a function
// without AVX-512 as full-width masks, and rebuilds a combination of two lane by lane when
// that function is inlined into a loop for AVX-512.
template <typename Math, typename Value>
[[gnu::always_inline]] inline auto isPowsDoubleOf(Value c, Value e) {
  constexpr double kWithin = (1 - kPowsWorstError) - 0x1p-44;
  const auto bits = Math::bits(c);
  const Value below = c - Math::fromBits(bits - 1);
  const Value above = Math::fromBits(bits + 1) - c;
  return Math::abs(e) < kWithin * (2 * below - above);
}

// The exponents of the powers formed without pow, in the order that formCandidatesOf gives
// its verdicts.
inline constexpr double kFastExponents[] = {0.5, 1.5, 2, 2.5};

// Candidates for T^0.5, T^1.5, T^2 and T^2.5, for kFastPowersLow < T < kFastPowersHigh, and
// for each, in kFastExponents' order, whether isPowsDoubleOf proves it is the C library's
// pow. Each is formed from sqrt and products with their exact errors; about one in forty is
// not proven, and must be pow's own call. T * T alone is rounded differently from pow for
// about one T in a thousand.
template <typename Math, typename Value>
[[gnu::always_inline]] inline auto formCandidatesOf(Value T, Value& T05, Value& T15, Value& T2,
                                                    Value& T25) {
  // sqrt is correctly rounded; its error sqrt(T) - root is -(root^2 - T) / (sqrt(T) + root),
  // the residual exact by fma, the sum taken as 2 root: a relative error below 2^-51.
  const Value root = Math::sqrt(T);
  const Value rootError = -Math::fma(root, root, -T) / (2 * root);
  T05 = root;

  // T^2 = square + squareError exactly.
  const Value square = T * T;
  const Value squareError = Math::fma(T, T, -square);
  T2 = square;

  // T^1.5 = T root + T rootError: the product's exact residual and the error term, added to
  // the product in double-double. The candidate's error is then known to within a few
  // 2^-52 of its ulp.
  const Value p15 = T * root;
  const Value d15 = Math::fma(T, root, -p15) + T * rootError;
  const Value c15 = p15 + d15;
  T15 = c15;

  // T^2.5 = (square + squareError)(root + rootError); the product of the two errors, below
  // 2^-105 of T^2.5, is left out within the margin.
  const Value p25 = square * root;
  const Value d25 = Math::fma(square, root, -p25) + (square * rootError + squareError * root);
  const Value c25 = p25 + d25;
  T25 = c25;

  using Verdict = decltype(isPowsDoubleOf<Math>(root, rootError));
  return std::array<Verdict, 4>{
      isPowsDoubleOf<Math>(root, rootError),
      isPowsDoubleOf<Math>(c15, (p15 - c15) + d15),
      isPowsDoubleOf<Math>(square, squareError),
      isPowsDoubleOf<Math>(c25, (p25 - c25) + d25),
  };
}

// T05, T15, T2 and T25 from the record's T: each bit for bit the C library's pow.
inline void formPowers(CalcState& s) {
  // Formed on every command, whatever the fluid. Below 0 K or far above any interval they may
  // be NaN or infinite; every fluid refuses such a T before a correlation reads them.
  const double T = s.T;
  std::array<bool, 4> kept{};  // none formed outside the fast range: pow gives all four
  if (T > kFastPowersLow && T < kFastPowersHigh) {
    kept = formCandidatesOf<OnePoint>(T, s.T05, s.T15, s.T2, s.T25);
  }
  if (!kept[0]) s.T05 = std::pow(T, kFastExponents[0]);
  if (!kept[1]) s.T15 = std::pow(T, kFastExponents[1]);
  if (!kept[2]) s.T2 = std::pow(T, kFastExponents[2]);
  if (!kept[3]) s.T25 = std::pow(T, kFastExponents[3]);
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

}  // namespace calvoro
