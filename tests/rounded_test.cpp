// The correctly rounded logarithm, power and powers of ten at the points that test them
// hardest: where the first step cannot decide, the hardest logarithm of all doubles, the ends
// of the ranges. Each expected double is pinned from 80-digit decimals or fractions
// (tests/reference_values.py: rounded_ln, rounded_pow, power_of_ten), never from this code.

#include "calc/rounded.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "calc/rounded_steps.h"

namespace calvoro {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

::testing::AssertionResult sameBits(double got, double want) {
  if (std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(want)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << std::hexfloat << got << " is not " << want;
}

TEST(RoundedLn, IsTheNearestDouble) {
  const struct {
    const char* name;
    double x, ln;
  } cases[] = {
      {"1000", 0x1.f400000000000p+9, 0x1.ba18a998fffa0p+2},
      {"0.001", 0x1.0624dd2f1a9fcp-10, -0x1.ba18a998fffa0p+2},
      {"10", 0x1.4000000000000p+3, 0x1.26bb1bbb55516p+1},
      {"just below 1", 0x1.fffffffffffffp-1, -0x1.0000000000000p-53},
      {"just above 1", 0x1.0000000000001p+0, 0x1.fffffffffffffp-53},
      {"the first step leaves it", 0x1.00000000e8008p+0, 0x1.d000ffff2dbf2p-33},
      {"the first step leaves it, too", 0x1.000000032fdfap+0, 0x1.97efcffd75f39p-31},
      // Its 53 bits are followed by 65 zeros: hardest to round down or up, not to nearest.
      {"the hardest logarithm of all doubles", 0x1.62a88613629b6p+678, 0x1.d6479eba7c971p+8},
      {"the smallest subnormal", 0x0.0000000000001p-1022, -0x1.74385446d71c3p+9},
      {"the largest double", 0x1.fffffffffffffp+1023, 0x1.62e42fefa39efp+9},
      {"1e-310, subnormal", 0x0.012688b70e62bp-1022, -0x1.64e69394d9508p+9},
      {"1", 1.0, 0.0},
  };
  for (const auto& c : cases) EXPECT_TRUE(sameBits(lnRounded(c.x), c.ln)) << c.name;
  EXPECT_TRUE(sameBits(lnTen(), 0x1.26bb1bbb55516p+1));
  EXPECT_EQ(lnRounded(0.0), -kInf);
  EXPECT_EQ(lnRounded(kInf), kInf);
  EXPECT_TRUE(std::isnan(lnRounded(-1.0)));
  EXPECT_TRUE(std::isnan(lnRounded(std::nan(""))));
}

// The two cases named so are where the first step leaves the result to the precise one: if
// they stop being so, they no longer test that step.
TEST(RoundedLn, LeavesTheHardCasesToThePreciseStep) {
  for (double x : {0x1.00000000e8008p+0, 0x1.000000032fdfap+0}) {
    const auto b = steps::bracketOf(steps::lnFastOf<OnePoint>(x));
    EXPECT_NE(b.down, b.up) << std::hexfloat << x;
  }
}

TEST(RoundedPow, IsTheNearestDouble) {
  const struct {
    const char* name;
    double x, y, power;
  } cases[] = {
      {"helium at 300 K", 0x1.2c00000000000p+8, 0.69879, 0x1.ae9a7e86a8e38p+5},
      {"helium near 200 K", 0x1.9000000000001p+7, 0.69879, 0x1.445c0dd6e604bp+5},
      {"helium near 400 K", 0x1.8ffffffffffffp+8, 0.69879, 0x1.073db09dccce7p+6},
      {"the first step leaves it", 0x1.2c0075e8a2a61p+8, 0.69879, 0x1.ae9af4c9f6c87p+5},
      {"the first step leaves it, too", 0x1.2c008228af3b0p+8, 0.69879, 0x1.ae9b01136e1b6p+5},
      {"sqrt 2", 2, 0.5, 0x1.6a09e667f3bcdp+0},
      {"an exact 2", 4, 0.5, 2},
      {"a negative exponent", 10, -2, 0x1.47ae147ae147bp-7},
      {"below 1, a negative exponent", 0x1.3333333333333p-2, -7.25, 0x1.82253c23b0916p+12},
      {"near overflow", 2, 1023.75, 0x1.ae89f995ad3adp+1023},
      {"tiny y", 3, 0x1.56e1fc2f8f359p-997, 1},
      {"beyond the doubles", 2, 1024.5, kInf},
      {"far below the doubles", 2, -2000, 0},
      {"x = 1", 1, 1e300, 1},
      {"y = 0", 0x1p-1074, 0, 1},
      {"x = 0", 0, 0.69879, 0},
  };
  for (const auto& c : cases) EXPECT_TRUE(sameBits(powRounded(c.x, c.y), c.power)) << c.name;
  for (double x : {-1.0, kInf, std::nan("")}) EXPECT_TRUE(std::isnan(powRounded(x, 0.69879))) << x;
  for (double y : {kInf, std::nan("")}) EXPECT_TRUE(std::isnan(powRounded(2, y))) << y;
  for (double x : {0x1.2c0075e8a2a61p+8, 0x1.2c008228af3b0p+8}) {
    const auto b =
        steps::bracketOf(steps::powFastOf<OnePoint>(steps::lnFastOf<OnePoint>(x), 0.69879));
    EXPECT_NE(b.down, b.up) << std::hexfloat << x;
  }
}

TEST(PowerOfTen, IsTheNearestDoubleAndZeroOrInfinityBeyond) {
  const struct {
    int e;
    double power;
  } cases[] = {
      {-400, 0},   {-324, 0},   {-323, 0x0.0000000000002p-1022}, {-1, 0x1.999999999999ap-4},
      {0, 1},      {22, 1e22},  {23, 0x1.52d02c7e14af6p+76},     {308, 0x1.1ccf385ebc8a0p+1023},
      {309, kInf}, {400, kInf},
  };
  for (const auto& c : cases) EXPECT_TRUE(sameBits(powerOfTen(c.e), c.power)) << c.e;
}

}  // namespace
}  // namespace calvoro
