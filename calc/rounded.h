#pragma once

// Correctly rounded powers and logarithm: each result is the double nearest the exact value,
// the half-way cases to even, from + - * /, sqrt and fma alone. Those are the operations IEEE
// 754 defines to the last bit, so every double here is the same on every machine, in every
// build and in WebAssembly, and no C library's pow, exp or log enters a value.
//
// The shape is the one of the correct-rounding libraries: a fast first step whose error is
// proven to stay below a bound, a test whether both ends of that error interval round to the
// same double, and, only where they do not, a slower exact or more precise step. The
// argument for each step stands beside its code in calc/rounded.cpp.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace calvoro {

// std::bit_cast where the library has it, and the compiler's builtin that it is made of where
// it does not (Emscripten 3.1's libc++).
template <typename To, typename From>
constexpr To bitCast(const From& from) {
#ifdef __cpp_lib_bit_cast
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

// The arithmetic that forming the powers needs beyond the operators, for one point. The bulk
// loops' vector units have their own (calc/fluids.cpp), with the same operations on several.
struct OnePoint {
  static double sqrt(double x) { return std::sqrt(x); }
  static double fma(double a, double b, double c) { return std::fma(a, b, c); }
  static std::uint64_t bits(double x) { return bitCast<std::uint64_t>(x); }
  static double fromBits(std::uint64_t b) { return bitCast<double>(b); }
  static double abs(double x) { return std::fabs(x); }
  static double gather(const double* table, std::uint64_t i) { return table[i]; }
};

// Where formCandidatesOf holds: T in (2^-10, 2^10), which holds every fluid's interval. There
// no product below overflows, underflows or loses its residual.
inline constexpr double kFastPowersLow = 0x1p-10;
inline constexpr double kFastPowersHigh = 0x1p10;

// Whether c is the correctly rounded X = c + e + eta, for e the computed residual and
// |eta| <= 2^-47 of c's gap below (the bound formCandidatesOf proves).
//
// c = RN(X) when X lies strictly between the midpoints to c's neighbours. The gap below is
// never larger than the gap above (it is half of it at a power of two), so
// |e| < (1/2 - 2^-44) * below keeps X - c = e + eta inside (-below / 2, above / 2) on both
// sides, with 2^-44 - 2^-47 to spare. The product is exact: `below` is a power of two.
//
// One comparison and no mask combined with another: GCC types the comparisons of a function
// without AVX-512 as full-width masks, and rebuilds a combination of two lane by lane when
// that function is inlined into a loop for AVX-512.
template <typename Math, typename Value>
[[gnu::always_inline]] inline auto isRoundedOf(Value c, Value e) {
  constexpr double kWithin = 0.5 - 0x1p-44;
  const Value below = c - Math::fromBits(Math::bits(c) - 1);
  return Math::abs(e) < kWithin * below;
}

// T^0.5, T^1.5, T^2 and T^2.5 for kFastPowersLow < T < kFastPowersHigh. T^0.5 is sqrt and T^2
// is T * T, correctly rounded as IEEE operations. T^1.5 and T^2.5 are candidates, returned in
// that order with whether isRoundedOf proves each; where it does not (about one T in 2^44, and
// every T whose power lies half-way between two doubles), settleRootPower decides.
template <typename Math, typename Value>
[[gnu::always_inline]] inline auto formCandidatesOf(Value T, Value& T05, Value& T15, Value& T2,
                                                    Value& T25) {
  // The root's error: sqrt(T) - root = -(root^2 - T) / (sqrt(T) + root). The residual
  // root^2 - T is a double (that of a correctly rounded sqrt always is), so fma gives it
  // exactly; dividing by 2 root instead of sqrt(T) + root and rounding leave rootError within
  // 2^-52 of its value, and within 2^-105 root of the exact error.
  const Value root = Math::sqrt(T);
  const Value rootError = -Math::fma(root, root, -T) / (2 * root);
  T05 = root;

  // T^2 = square + squareError exactly.
  const Value square = T * T;
  const Value squareError = Math::fma(T, T, -square);
  T2 = square;

  // T^1.5 = T root + T (sqrt(T) - root) = p15 + fma's exact residual + T rootError. The error
  // term is within 2^-105 X of T's exact one and rounds by 2^-106 X; their sum d15, at most
  // 2^-52 X, rounds by 2^-105 X: X - (p15 + d15) is below 2^-103 X, so 2^-49 of c15's ulp and
  // 2^-48 of its gap below. c15 = RN(p15 + d15), and (p15 - c15) + d15 is Fast2Sum's residual,
  // exact: the e of isRoundedOf.
  const Value p15 = T * root;
  const Value d15 = Math::fma(T, root, -p15) + T * rootError;
  const Value c15 = p15 + d15;
  T15 = c15;

  // T^2.5 = (square + squareError)(root + sqrt(T) - root). The product of the two errors,
  // below 2^-106 X, is left out; with the roundings of the three terms and their sums,
  // X - (p25 + d25) stays below 2^-101 X, 2^-47 of c25's gap below.
  const Value p25 = square * root;
  const Value d25 = Math::fma(square, root, -p25) + (square * rootError + squareError * root);
  const Value c25 = p25 + d25;
  T25 = c25;

  using Verdict = decltype(isRoundedOf<Math>(c15, c15));
  return std::array<Verdict, 2>{
      isRoundedOf<Math>(c15, (p15 - c15) + d15),
      isRoundedOf<Math>(c25, (p25 - c25) + d25),
  };
}

// The exponents 2k of the powers T^k that formCandidatesOf may leave to settleRootPower, in
// the order of its verdicts: T^1.5 squared is T^3, T^2.5 squared is T^5.
inline constexpr int kSettledCubes[] = {3, 5};

// The correctly rounded sqrt(T^k), k = 3 or 5, for a normal T > 0 and a candidate c within
// one gap of it that is a normal double: decided exactly, by comparing the squares of the
// midpoints around c with T^k in integer arithmetic.
double settleRootPower(double T, double c, int k);

// The four powers of any double T, each correctly rounded where it is a normal double or
// overflows. Where the exact power is subnormal (T^1.5 below 2^-1022, from T < 2^-681; T^2.5
// from T < 2^-408) it is the correctly rounded 53-bit value rounded once more. T^0.5, T^1.5
// and T^2.5 are NaN for T < 0, -infinity among them, and +0 for -0; T^2 is T * T.
struct Powers {
  double T05, T15, T2, T25;
};
Powers powersOf(double T);

// ln x, correctly rounded for every positive finite x, subnormal ones included. 0 gives
// -infinity, +infinity gives +infinity, and a negative x or NaN gives NaN.
double lnRounded(double x);

// x^y for x > 0 finite and |y| <= 2^40: correctly rounded wherever the result is a normal double,
// save where x^y lies exactly half-way between two doubles, which needs y 2^k whole for a
// small k and never happens for a y such as helium's 0.69879, whose 2^k is 2^53; there, and
// within 2^-400 of such a point, it is the nearer of the two. A result above the doubles is
// +infinity; one below the normal range is rounded twice. x = 1 or y = 0 gives 1 exactly,
// x = 0 gives 0 for y > 0, and a negative, infinite or NaN x, a y that is not finite, and a
// |y| above 2^40 whose first step leaves the rounding open give NaN.
double powRounded(double x, double y);

// 10^e, the double nearest it, for any whole e: 0 below -323, +infinity above 308.
double powerOfTen(int e);

// ln 10, correctly rounded.
double lnTen();

}  // namespace calvoro
