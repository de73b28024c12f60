// The fluids: their correlations against published values to three figures, and against
// the exact doubles of tests/reference_values.py, which follows the written order of each
// formula independently of this code. A reordered operation or a mistyped constant changes
// the last bits and fails the exact table.

#include "calc/fluids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "calc/calc_state.h"
#include "calc/decimal.h"
#include "calc/evaluate.h"
#include "calc/lookup.h"
#include "calc/properties.h"
#include "present/table_columns.h"
#include "tests/fake_window.h"

using namespace calvoro;

namespace {

using Properties = std::array<double, kProperties.size()>;  // in the catalogue's order

Properties propertiesOf(const CalcState& s) {
  Properties values;
  for (std::size_t i = 0; i < kProperties.size(); ++i) values[i] = s[kProperties[i].field];
  return values;
}

Properties evaluate(const std::string& fluid, const std::string& kelvin) {
  const Press p = press(kelvin, "Kelvin", fluid);
  EXPECT_TRUE(p.window.messages.empty()) << fluid << " at " << kelvin << " K was refused";
  return propertiesOf(p.state);
}

struct FluidCase {
  const char* fluid;
  const char* kelvin;
  Properties expected;
};

// Three significant figures, as the reference tables give them. Beta of the liquids is
// -(1/rho) drho/dT of their density series (water at 300 K: 2.75e-4 1/K in IAPWS-95).
const FluidCase kThreeFigures[] = {
    {"Air", "300", {1.18, 1.85e-05, 1.57e-05, 1.01e3, 0.0261, 0.714, 2.20e-05, 3.33e-3}},
    {"Water", "300", {996, 8.33e-04, 8.36e-07, 4.07e3, 0.615, 5.51, 1.52e-07, 2.76e-4}},
    {"Carbon Dioxide", "300", {1.77, 1.49e-05, 8.44e-06, 852, 0.0167, 0.759, 1.11e-05, 3.33e-3}},
    {"Argon", "300", {1.62, 2.27e-05, 1.40e-05, 522, 0.0177, 0.668, 2.09e-05, 3.33e-3}},
    {"Helium", "300", {0.163, 1.99e-05, 1.22e-04, 5193.1, 0.150, 0.688, 1.78e-04, 3.33e-3}},
    {"Nitrogen", "300", {1.14, 1.79e-05, 1.57e-05, 1.04e3, 0.0260, 0.717, 2.19e-05, 3.33e-3}},
    {"Ethylene Glycol (pure)",
     "300",
     {1.11e3, 0.0160, 1.44e-05, 2.42e3, 0.252, 153, 9.40e-08, 6.28e-4}},
    {"Ethylene Glycol(50%)",
     "300",
     {1.05e3, 3.20e-03, 3.04e-06, 3.30e3, 0.431, 24.5, 1.24e-07, 5.43e-4}},
    {"Ethylene Glycol(30%)",
     "300",
     {1.03e3, 1.77e-03, 1.71e-06, 3.74e3, 0.488, 13.5, 1.26e-07, 5.18e-4}},
};

TEST(Fluids, MatchTheReferenceValuesToThreeFigures) {
  for (const FluidCase& c : kThreeFigures) {
    const Properties got = evaluate(c.fluid, c.kelvin);
    for (std::size_t i = 0; i < got.size(); ++i) {
      const double e = c.expected[i];
      // Half a unit in the last figure given (helium's cp is given to five).
      const double unit = std::pow(10.0, std::floor(std::log10(e)) - (e == 5193.1 ? 4 : 2));
      EXPECT_NEAR(got[i], e, 0.5 * unit + 1e-15 * e) << c.fluid << " " << kProperties[i].key;
    }
  }
}

const FluidCase kExact[] = {
    {"Air",
     "300",
     {0x1.2d587e5e33624p+0, 0x1.36e7a8a2aa4a2p-16, 0x1.081eec1f8b5d2p-16, 0x1.f72af4f0d844dp+9,
      0x1.abbd5cc8e218ap-6, 0x1.6dbaf12995889p-1, 0x1.71c0c2e3ead37p-16, 0x1.b4e81b4e81b4fp-9}},
    {"Air",
     "499",
     {0x1.69de80589e357p-1, 0x1.c0b1dc234bbfap-16, 0x1.3d6c7aa0db778p-15, 0x1.0170d1d5e09ccp+10,
      0x1.41330136e04c1p-5, 0x1.67a0d007b30d5p-1, 0x1.c3e9f30686019p-15, 0x1.06ab59c7912fbp-9}},
    {"Water",
     "300",
     {0x1.f20b4e9e52e12p+9, 0x1.b4a51530f4948p-11, 0x1.c0e154bdb0373p-21, 0x1.fcf51e4f53000p+11,
      0x1.3add8d9531308p-1, 0x1.60e7114c5e094p+2, 0x1.459f942d457bcp-23, 0x1.217ed6ac259f8p-12}},
    {"Water",
     "350",
     {0x1.e69b75163f83cp+9, 0x1.7972ee44e0379p-12, 0x1.8d253cc298d09p-22, 0x1.fc908f2a3b000p+11,
      0x1.55f16f9ca12acp-1, 0x1.18af95d912f95p+1, 0x1.6a37969e4cc61p-23, 0x1.5175b2e2d67c9p-11}},
    {"Carbon Dioxide",
     "300",
     {0x1.c42848a4d5e1ep+0, 0x1.f448f6d7b362cp-17, 0x1.1b3fa7f0cec81p-17, 0x1.aa29df0c3ee36p+9,
      0x1.126975cbaa1aap-6, 0x1.8479136490c56p-1, 0x1.7550fd928a60ap-17, 0x1.b4e81b4e81b4fp-9}},
    {"Carbon Dioxide",
     "550",
     {0x1.ecdbd1b3922e0p-1, 0x1.a3ab4ae75b8d1p-16, 0x1.b3f7cbd042423p-16, 0x1.062bde0fb7976p+10,
      0x1.2a5f1ed25328ap-5, 0x1.70c09b23b585bp-1, 0x1.2ea9cbdc0ff85p-15, 0x1.dca01dca01dcap-10}},
    {"Argon",
     "300",
     {0x1.9fa4a0d526f68p+0, 0x1.7d30620bc0252p-16, 0x1.d58efdd5291d1p-17, 0x1.04c46b26bf876p+9,
      0x1.227e576f89c85p-6, 0x1.562e8d957957bp-1, 0x1.5f28750d49f4cp-16, 0x1.b4e81b4e81b4fp-9}},
    {"Helium",
     "300",
     {0x1.4dae6fa2de752p-3, 0x1.4d82d7071d923p-16, 0x1.ffbd1b2fce6aep-14, 0x1.449199999999ap+12,
      0x1.3327319d30fdcp-3, 0x1.606bd6d4eb446p-1, 0x1.74bd6552747f0p-13, 0x1.b4e81b4e81b4fp-9}},
    {"Nitrogen",
     "300",
     {0x1.236da2e25f4cep+0, 0x1.2bc0ea1ba9897p-16, 0x1.07502f00f0ad6p-16, 0x1.04471758e2196p+10,
      0x1.a9544cb361ecbp-6, 0x1.6edd629402f8ep-1, 0x1.6f9afc47f5193p-16, 0x1.b4e81b4e81b4fp-9}},
    {"Ethylene Glycol (pure)",
     "300",
     {0x1.15b56bfed2306p+10, 0x1.05746c6bfe152p-6, 0x1.e2088a204b2f9p-17, 0x1.2e1a2af8a032ap+11,
      0x1.024ab4a25f16ep-2, 0x1.31cd3a1043611p+7, 0x1.938802418002fp-24, 0x1.493466be29c86p-11}},
    {"Ethylene Glycol(50%)",
     "300",
     {0x1.070c38cbc2c21p+10, 0x1.a377797ef8e61p-9, 0x1.983a63785260ap-19, 0x1.9cad0bd511365p+11,
      0x1.b9d8620f54744p-2, 0x1.87c657cb50375p+4, 0x1.0ac04e141e40ap-23, 0x1.1cdd289e2b91fp-11}},
    // Where a regrouping changes the last bit: air's cp as c * (T * T), helium's k as
    // c * (T2 * T).
    {"Air",
     "439.17",
     {0x1.9b47232b60a27p-1, 0x1.9ae4d73311a92p-16, 0x1.ff85a15d151f1p-16, 0x1.fdb4977d4d748p+9,
      0x1.237b566a63147p-5, 0x1.67424800b7690p-1, 0x1.6c7fd3b580d03p-15, 0x1.2a7432e67f522p-9}},
    {"Helium",
     "309.04",
     {0x1.43e870383ae19p-3, 0x1.548098e1f356ep-16, 0x1.0d1d8611c586bp-13, 0x1.449199999999ap+12,
      0x1.38ccc10f02697p-3, 0x1.6150451a9a629p-1, 0x1.871c9463c6fbbp-13, 0x1.a82056f2264dcp-9}},
    {"Ethylene Glycol(30%)",
     "300",
     {0x1.0282136849e0fp+10, 0x1.cfa6977105a09p-10, 0x1.cb26fcdbf4e7cp-20, 0x1.d2f7f04489a6dp+11,
      0x1.f429811222b10p-2, 0x1.b0e157276b0dbp+3, 0x1.0f8976df60ffbp-23, 0x1.0f6bf526bb8f8p-11}},
};

TEST(Fluids, ReproduceTheWrittenArithmeticBitForBit) {
  for (const FluidCase& c : kExact) {
    const Properties got = evaluate(c.fluid, c.kelvin);
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i], c.expected[i])
          << c.fluid << " at " << c.kelvin << " K, " << kProperties[i].key;
    }
  }
}

// Texts that a plausible slip changes: where the C library's pow(T, 2) and T * T differ in
// the last bit (the square must be T * T, correctly rounded, not a library's pow), and where
// rounding the 15-digit text of a plain value instead of its shortest text would give another
// last digit.
struct ShownCase {
  const char* fluid;
  const char* kelvin;
  std::size_t box;  // 0 for Text3 (density) .. 7 for Text10
  double T2;
  const char* shown;
};

const ShownCase kShownCases[] = {
    {"Ethylene Glycol (pure)", "418.61979745777046", 5, 0x1.564544751966dp+17, "102.5002674"},
    {"Water", "380.7411290264534", 3, 0x1.1b21e756aa835p+17, "4.0894033e3"},
    {"Water", "368.09961485351874", 1, 0x1.08a4a9c9499d9p+17, "2.9033333e-4"},
    {"Ethylene Glycol(30%)", "344.05256215697267", 1, 0x1.ce642a5ff6802p+16, "7.0423874e-4"},
    {"Argon", "372.136", 3, 0x1.0e7a99eb6390dp+17, "521.0902389"},  // 15 digits: 521.09023895
    {"Ethylene Glycol(30%)", "306.25", 4, 0x1.6e5d100000000p+16, "0.4919013"},
};

TEST(Fluids, ShowTheTextsOfTheWrittenSteps) {
  for (const ShownCase& c : kShownCases) {
    const Press p = press(c.kelvin, "Kelvin", c.fluid);
    EXPECT_EQ(p.state[Field::T2], c.T2) << c.fluid << " at " << c.kelvin << " K";
    EXPECT_EQ(p.window.results[c.box], c.shown) << c.fluid << " at " << c.kelvin << " K";
  }
}

TEST(Fluids, HeliumHasOneSpecificHeatOverItsInterval) {
  for (const char* kelvin : {"200.5", "300", "399.5"}) {
    EXPECT_EQ(press(kelvin, "Kelvin", "Helium").state[Field::cp], 5193.1) << kelvin;
  }
}

// Many points at once are many presses of Compute: the same doubles at every point, wherever
// it falls in the loop's blocks, and the first refused point found however far in.
TEST(EvaluateMany, IsAPressOfComputeAtEveryPoint) {
  struct Unit {
    TemperatureUnit unit;
    const char* text;
    double (*fromKelvin)(double);  // near enough: the window decides what is inside
  };
  const Unit units[] = {
      {TemperatureUnit::Kelvin, "Kelvin", [](double K) { return K; }},
      {TemperatureUnit::Celsius, "Celsius", [](double K) { return K - 273.15; }},
      {TemperatureUnit::Fahrenheit, "Fahrenheit", [](double K) { return K * 1.8 - 459.67; }},
      {TemperatureUnit::Rankine, "Rankine", [](double K) { return K * 1.8; }},
  };
  for (const FluidEntry* fluid : kFluidTable) {
    if (!fluid->inWindow()) continue;  // no press of Compute to compare with
    for (const auto& [unit, unitText, fromKelvin] : units) {
      // 300 points from 10 K below the interval to 10 K above it, then one that is not a
      // number.
      std::vector<double> v;
      const double step = (fluid->high - fluid->low + 20) / 299;
      for (int i = 0; i < 300; ++i) v.push_back(fromKelvin(fluid->low - 10 + step * i));
      v.push_back(std::numeric_limits<double>::quiet_NaN());
      const std::size_t n = v.size();
      std::vector<double> T(n), rho(n), beta(n);
      const Column columns[] = {
          {Field::T, T.data()}, {Field::rho, rho.data()}, {Field::beta, beta.data()}};
      ASSERT_EQ(evaluateMany(*fluid, unit, v.data(), n, columns, Refusal::NaN), n);

      std::vector<bool> refused(n);
      for (std::size_t j = 0; j < n; ++j) {
        char text[32];
        *std::to_chars(text, text + sizeof text - 1, v[j]).ptr = '\0';
        const Press p = press(text, unitText, std::string(fluid->text));
        const std::string where = std::string(fluid->text) + " at " + text + " " + unitText;
        refused[j] = !p.window.messages.empty();
        if (refused[j]) {
          EXPECT_TRUE(std::isnan(rho[j]) && std::isnan(beta[j])) << where;
        } else {
          EXPECT_EQ(T[j], p.state[Field::T]) << where;
          EXPECT_EQ(rho[j], p.state[Field::rho]) << where;
          EXPECT_EQ(beta[j], p.state[Field::beta]) << where;
        }
      }
      // From the first accepted point on, Stop finds the first beyond the high end.
      std::size_t first = 0;
      while (refused[first]) ++first;
      std::size_t beyond = first;
      while (!refused[beyond]) ++beyond;
      ASSERT_GT(beyond - first, 64u) << "the interval spans more than one block";
      EXPECT_EQ(evaluateMany(*fluid, unit, v.data() + first, n - first, columns, Refusal::Stop),
                beyond - first)
          << fluid->text << " in " << unitText;
    }
  }
}

// The bulk loops on AVX2 and AVX-512 against the loop for one point at a time: the same
// doubles, bit for bit, and the same refusals, for every fluid and unit, for runs that are
// and are not whole multiples of eight, and with points outside the interval among them.
TEST(EvaluateMany, EveryVectorUnitGivesTheSameDoubles) {
  std::mt19937_64 bits(20261225);
  const TemperatureUnit units[] = {TemperatureUnit::Kelvin, TemperatureUnit::Celsius,
                                   TemperatureUnit::Fahrenheit, TemperatureUnit::Rankine};
  const std::size_t lengths[] = {0, 1, 3, 4, 5, 7, 8, 9, 63, 64, 65, 127, 128, 129, 20000};
  std::vector<VectorUnits> vectorUnits;
  for (VectorUnits u : {VectorUnits::Avx2, VectorUnits::Avx512}) {
    if (u <= widestVectorUnits()) vectorUnits.push_back(u);
  }
  if (vectorUnits.empty()) GTEST_SKIP() << "this CPU has neither AVX2 nor AVX-512 with FMA";

  for (const FluidEntry* fluid : kFluidTable) {
    for (TemperatureUnit unit : units) {
      for (std::size_t n : lengths) {
        for (Refusal refusal : {Refusal::NaN, Refusal::Stop}) {
          // Inside the interval, and with NaN one run in four: one point in 500 just outside,
          // at an end, or not a number.
          std::uniform_real_distribution<double> inside(fluid->low, fluid->high);
          const bool outsiders = refusal == Refusal::NaN && bits() % 4 == 0;
          std::vector<double> v(n);
          for (double& t : v) {
            double K = inside(bits);
            if (outsiders && bits() % 500 == 0) {
              const double edges[] = {fluid->low, fluid->high, fluid->high + 1,
                                      std::numeric_limits<double>::quiet_NaN()};
              K = edges[bits() % 4];
            }
            t = fromKelvin(K, unit);
          }
          // Stop at a point outside, placed in the middle of a run of eight.
          if (refusal == Refusal::Stop && n > 20) v[n / 2 + 3] = fromKelvin(fluid->low, unit);

          const auto run = [&](VectorUnits on, std::vector<double>& block) {
            block.assign(kQuantities * n, -1.0);
            std::array<double*, kQuantities> into{};
            for (std::size_t q = 0; q < kQuantities; ++q) into[q] = block.data() + q * n;
            const auto columns = quantityColumns(into);
            return evaluateManyOn(on, *fluid, unit, v.data(), n, columns, refusal);
          };
          std::vector<double> portable, vector;
          const std::size_t stopped = run(VectorUnits::Portable, portable);
          for (VectorUnits on : vectorUnits) {
            const std::string where = std::string(fluid->shortName) + ", unit " +
                                      std::to_string(static_cast<int>(unit)) + ", n " +
                                      std::to_string(n) + ", vector units " +
                                      std::to_string(static_cast<int>(on));
            ASSERT_EQ(run(on, vector), stopped) << where;
            // After a refusal the block holds no results; before one, every value does. An
            // empty run has no block to compare.
            if (stopped < n || n == 0) continue;
            ASSERT_EQ(std::memcmp(vector.data(), portable.data(), n * kQuantities * sizeof(double)),
                      0)
                << where;
          }
        }
      }
    }
  }
}

// The rule that keeps a candidate power: the exact power within (1/2 - 2^-44) of the gap
// below it, which at a power of two is half the gap above.
TEST(RoundedPowers, KeepACandidateOnlyWhereItIsProvenTheNearestDouble) {
  struct Case {
    double c;
    double ulps;  // the computed residual, in c's ulp (the gap above)
    bool kept;
  };
  const Case cases[] = {
      {300.0, 0.4999, true},         {300.0, -0.4999, true}, {300.0, 0.5, false},
      {300.0, -0.5, false},          {300.0, 0.0, true},     {0x1.fffffffffffffp8, -0.4999, true},
      {300.0, 0.5 - 0x1p-45, false}, {16.0, 0.0, true},      {16.0, 0.2499, true},
      {16.0, -0.2499, true},         {16.0, 0.2501, false},  {16.0, -0.2501, false},
  };
  for (const Case& k : cases) {
    const double ulp = std::nextafter(k.c, INFINITY) - k.c;
    EXPECT_EQ(isRoundedOf<OnePoint>(k.c, k.ulps * ulp), k.kept)
        << std::hexfloat << k.c << " " << k.ulps;
  }
}

// The four powers at T where deciding them is hard: exactly half-way between two doubles and
// beside it, exact, just below a power of two, where a C library's pow errs, and far outside
// the intervals. Pinned from exact arithmetic (tests/reference_values.py's
// rounded_root_power), through one press, powersOf, and the bulk loops where a fluid accepts
// the T.
TEST(RoundedPowers, AreTheNearestDoublesWhereTheyAreHardToDecide) {
  constexpr double kInf = INFINITY;
  const struct {
    const char* name;
    double T;
    std::array<double, 4> powers;  // T^0.5, T^1.5, T^2, T^2.5
  } cases[] = {
      {"T^1.5 half-way, to even",
       0x1.9000388e20000p+7,
       {0x1.c48c800000000p+3, 0x1.618df5fcfd404p+11, 0x1.3880585e183f4p+15, 0x1.14370f3b513a0p+19}},
      {"just below a T^1.5 half-way",
       0x1.9000388e1ffffp+7,
       {0x1.c48c7ffffffffp+3, 0x1.618df5fcfd403p+11, 0x1.3880585e183f2p+15, 0x1.14370f3b5139ep+19}},
      {"just above a T^1.5 half-way",
       0x1.9000388e20001p+7,
       {0x1.c48c800000001p+3, 0x1.618df5fcfd406p+11, 0x1.3880585e183f5p+15, 0x1.14370f3b513a2p+19}},
      {"T^2.5 half-way, to even",
       0x1.2669080000000p+9,
       {0x1.8440000000000p+4, 0x1.be80ca6200000p+13, 0x1.5295697790400p+18, 0x1.00bf8c99ca428p+23}},
      {"T^2.5 half-way beyond 2^10",
       0x1.2669080000000p+21,
       {0x1.8440000000000p+10, 0x1.be80ca6200000p+31, 0x1.5295697790400p+42,
        0x1.00bf8c99ca428p+53}},
      {"T^1.5 half-way beyond 2^10",
       0x1.9000388e20000p+35,
       {0x1.c48c800000000p+17, 0x1.618df5fcfd404p+53, 0x1.3880585e183f4p+71,
        0x1.14370f3b513a0p+89}},
      {"exact powers of 256", 256.0, {16.0, 4096.0, 65536.0, 1048576.0}},
      {"below 256",
       0x1.fffffffffffffp+7,
       {0x1.fffffffffffffp+3, 0x1.fffffffffffffp+11, 0x1.ffffffffffffep+15, 0x1.ffffffffffffep+19}},
      {"where the C library's plain pow errs",
       0x1.8fe161b4d007ep+8,
       {0x1.3ff3c072b79a8p+4, 0x1.f3c6984c484bdp+12, 0x1.38502a7f42cc6p+17, 0x1.865543d4fe994p+21}},
      {"4^-300", 0x1p-600, {0x1p-300, 0x1p-900, 0, 0}},
      {"a subnormal", 0x0.0000000000007p-1022, {0x1.52a7fa9d2f8eap-536, 0, 0, 0}},
      {"T^2.5 just below overflow",
       0x1.6a09e667f3bccp+409,
       {0x1.ae89f995ad3adp+204, 0x1.306fe0a31b714p+614, 0x1.ffffffffffffep+818,
        0x1.ae89f995ad3acp+1023}},
      {"T^2.5 beyond the doubles", 0x1p410, {0x1p205, 0x1p615, 0x1p820, kInf}},
  };
  for (const auto& c : cases) {
    CalcState s;
    s[Field::T] = c.T;
    formPowers(s);
    EXPECT_EQ((std::array<double, 4>{s[Field::T05], s[Field::T15], s[Field::T2], s[Field::T25]}),
              c.powers)
        << c.name;
    const Powers p = powersOf(c.T);
    EXPECT_EQ((std::array<double, 4>{p.T05, p.T15, p.T2, p.T25}), c.powers) << c.name;
  }
  // In the loop for one point at a time and on each vector unit, of air (200 .. 500 K) and
  // CO2 (273.16 .. 573.16 K), each for the points it accepts: every case inside is repeated
  // to fill the lanes.
  for (const char* name : {"air", "co2"}) {
    const FluidEntry& fluid = *findFluid(name);
    std::vector<double> T;
    std::vector<std::array<double, 4>> want;
    for (int round = 0; round < 8; ++round) {
      for (const auto& c : cases) {
        if (!accepts(fluid, c.T)) continue;
        T.push_back(c.T);
        want.push_back(c.powers);
      }
    }
    const std::size_t n = T.size();
    ASSERT_GE(n, 8u) << name;
    for (VectorUnits on : {VectorUnits::Portable, VectorUnits::Avx2, VectorUnits::Avx512}) {
      if (on > widestVectorUnits()) continue;
      std::array<std::vector<double>, 4> got;
      for (auto& g : got) g.assign(n, 0);
      const Column columns[] = {{Field::T05, got[0].data()},
                                {Field::T15, got[1].data()},
                                {Field::T2, got[2].data()},
                                {Field::T25, got[3].data()}};
      ASSERT_EQ(
          evaluateManyOn(on, fluid, TemperatureUnit::Kelvin, T.data(), n, columns, Refusal::Stop),
          n);
      for (std::size_t j = 0; j < n; ++j) {
        EXPECT_EQ((std::array<double, 4>{got[0][j], got[1][j], got[2][j], got[3][j]}), want[j])
            << name << " at " << std::hexfloat << T[j] << ", vector units " << static_cast<int>(on);
      }
    }
  }
}

// Every property of the catalogue is computed by the frame, on one point and on the lanes of
// each vector unit alike: a property that the frame left out would keep what the record held.
TEST(FluidTable, TheFrameWritesEveryPropertyOnOnePointAndOnTheLanes) {
  const double kUnwritten = -1234.5;  // no property of any fluid
  for (const FluidEntry* fluid : kFluidTable) {
    const double T = (fluid->low + fluid->high) / 2;
    Numbers one;
    one.fields.fill(kUnwritten);
    one[Field::T] = T;
    formPowers(one);
    evaluateProperties(*fluid, one);
    for (const PropertyRow& p : kProperties) {
      EXPECT_NE(one[p.field], kUnwritten) << fluid->text << ": " << p.key << " is not computed";
    }
    // Every field at once, as a column each, on 64 points: the lanes' loops take them all.
    std::vector<double> v(64, T);
    std::array<std::vector<double>, kFields> out;
    std::array<Column, kFields> columns;
    for (std::size_t f = 0; f < kFields; ++f) {
      out[f].assign(v.size(), kUnwritten);
      columns[f] = {static_cast<Field>(f), out[f].data()};
    }
    for (VectorUnits on : {VectorUnits::Portable, VectorUnits::Avx2, VectorUnits::Avx512}) {
      ASSERT_EQ(evaluateManyOn(on, *fluid, TemperatureUnit::Kelvin, v.data(), v.size(), columns,
                               Refusal::Stop),
                v.size());
      for (std::size_t f = 0; f < kFields; ++f) {
        for (double got : out[f]) {
          ASSERT_EQ(got, one.fields[f])
              << fluid->text << ", field " << f << ", vector units " << static_cast<int>(on);
        }
      }
    }
  }
}

TEST(FluidTable, BoundTextsAreTheBoundsInTheirDefaultTextForm) {
  // The window lists its nine, whatever else the table program and the module compute.
  ASSERT_EQ(std::count_if(kFluidTable.begin(), kFluidTable.end(),
                          [](const FluidEntry* f) { return f->inWindow(); }),
            9);
  for (const FluidEntry* entry : kFluidTable) {
    EXPECT_EQ(entry->lowText, fifteenDigitText(entry->low)) << entry->text;
    EXPECT_EQ(entry->highText, fifteenDigitText(entry->high)) << entry->text;
  }
}

}  // namespace
