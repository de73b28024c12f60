// The display text of a value and the filling of the result boxes. Expected texts are worked
// out by hand from the rules: the exponent from the quotient of two logarithms, the mantissa
// written with 15 digits and then rounded to 7 places on those digits, ties to even.

#include "present/simplify.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "calc/calc_state.h"
#include "calc/decimal.h"
#include "present/results_panel.h"
#include "tests/fake_window.h"
#include "tests/german_locale.h"
#include "tests/readback.h"

using namespace calvoro;

namespace {

struct Shown {
  double x;
  const char* text;
  const char* mantissaText;
  const char* exponentText;
};

void expectShown(const Shown& c) {
  CalcState state;
  EXPECT_EQ(simplify(state, c.x).view(), c.text) << "x = " << c.x;
  EXPECT_EQ(state.mantissaText.view(), c.mantissaText) << "x = " << c.x;
  EXPECT_EQ(state.exponentText.view(), c.exponentText) << "x = " << c.x;
  // Without a record, the same text.
  EXPECT_EQ(simplifiedText(c.x).view(), c.text) << "x = " << c.x;
}

TEST(Simplify, WorkedValues) {
  const Shown cases[] = {
      {1, "1", "10", "-1"},  // L = 0 counts as positive: exponent -1, mantissa 10
      {10, "10", "10", "0"},          {100, "100", "10", "1"},
      {1000, "1000", "10", "2"},  // L falls one unit short of 3
      {10000, "10e3", "10", "3"},     {2500, "2.5e3", "2.5", "3"},
      {0.5, "0.5", "5", "-1"},        {12.5, "12.5", "1.25", "1"},
      {-12.5, "-12.5", "-1.25", "1"}, {0.01, "0.01", "1", "-2"},
      {0.005, "5e-3", "5", "-3"},     {-0.005, "-5e-3", "-5", "-3"},
      {0.001, "1e-3", "1", "-3"},     {0.000125, "1.25e-4", "1.25", "-4"},
      {0.00001, "1e-5", "1", "-5"},   {1.0 / 3.0, "0.3333333", "3.3333333", "-1"},
  };
  for (const Shown& c : cases) expectShown(c);
}

TEST(Simplify, AroundThePlainRange) {
  const Shown cases[] = {
      {1000.5, "1.0005e3", "1.0005", "3"},
      {1000.00001, "1e3", "1", "3"},      // the excess vanishes at 7 places
      {999.99999999, "1000", "10", "2"},  // rounds up to a whole number, drops the point
      {999.9999999, "999.9999999", "10", "2"},
      {0.0099, "9.9e-3", "9.9", "-3"},       // 9.899999999999999 written with 15 digits
      {0.00999999999, "10e-3", "10", "-3"},  // the mantissa rounds up to 10 and stays
      {100000, "10e4", "10", "4"},
      {0.0001, "1e-4", "1", "-4"},
      {999999.999, "10e5", "10", "5"},
      {-2500, "-2.5e3", "-2.5", "3"},
      {0.123456789, "0.1234568", "1.2345679", "-1"},
  };
  for (const Shown& c : cases) expectShown(c);
}

TEST(Simplify, TiesGoToTheEvenDigitOfTheTextNotOfTheDouble) {
  const Shown cases[] = {
      // The mantissa double 1.23456774999999985... lies below the tie, but its 15-digit text
      // is 1.23456775: a tie, so up to the even 8.
      {1234.56775, "1.2345678e3", "1.2345678", "3"},
      // 1.23456765000000001... lies above the tie; the text's tie goes down to the even 6.
      {1234.56765, "1.2345676e3", "1.2345676", "3"},
      // 1.2345677499999961 lies 4e-15 below the tie, still within half a unit of its 15th
      // digit: the text is the tie.
      {1234.567749999996, "1.2345678e3", "1.2345678", "3"},
      // Its shortest decimal, 1.2345678500000001, is no tie; its 15-digit text is.
      {0.00123456785, "1.2345678e-3", "1.2345678", "-3"},
      // Plain values: the shortest decimal of the double is the tie. 0.12345665 lies a hair
      // above it and still goes down; 1.00000015 lies a hair below and still goes up.
      {0.12345665, "0.1234566", "1.2345665", "-1"},
      {1.00000015, "1.0000002", "1.0000002", "0"},
  };
  for (const Shown& c : cases) expectShown(c);
}

// Beside a power of ten the last bit of L decides the exponent, so L is the quotient of the
// correctly rounded logarithms there: pinned from tests/reference_values.py's rounded_ln.
TEST(Simplify, BesideAPowerOfTenTheRoundedLogarithmDecides) {
  const Shown cases[] = {
      {0x1.f400000000001p+9, "1000", "10", "2"},  // L = 3 - 2^-51 on both sides of 1000
      {0x1.f3fffffffffffp+9, "1000", "10", "2"},
      {0x1.47ae147ae147ap-7, "0.01", "1", "-2"},  // L = -2 exactly
      {0x1.47ae147ae147cp-7, "0.01", "1", "-2"},
      {0x1.0f0cf064dd592p+73, "10e21", "10", "21"},  // 10^22, L = 22
      {0x1.0f0cf064dd591p+73, "10e21", "10", "21"},
      {0x1.56e1fc2f8f35ap-997, "1e-300", "1", "-300"},
      {0x1.1ccf385ebc8a0p+1023, "10e307", "10", "307"},
      {0x1.0000000000001p+0, "1", "1", "0"},  // L = 2^-53.2 > 0
  };
  for (const Shown& c : cases) expectShown(c);
}

TEST(Simplify, ValuesNoFluidProducesHaveDefinedTexts) {
  const double inf = std::numeric_limits<double>::infinity();
  const Shown cases[] = {
      {0.0, "0", "0", "0"},
      {-0.0, "0", "0", "0"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN", "0", "0"},
      {inf, "Infinity", "0", "0"},
      {-inf, "-Infinity", "0", "0"},
      {DBL_MAX, "1.7976931e308", "1.7976931", "308"},
      {-DBL_MAX, "-1.7976931e308", "-1.7976931", "308"},
      // Below the normal range 10^e is inexact or 0; the mantissa is still right.
      {DBL_MIN, "2.2250739e-308", "2.2250739", "-308"},
      {DBL_TRUE_MIN, "4.9406565e-324", "4.9406565", "-324"},
      {-DBL_TRUE_MIN, "-4.9406565e-324", "-4.9406565", "-324"},
      {1e-320, "9.9998887e-321", "9.9998887", "-321"},  // the subnormal 2024 * 2^-1074
  };
  for (const Shown& c : cases) expectShown(c);
}

// A Qt program runs under the user's locale; under German rules printf writes a decimal comma.
TEST(Simplify, WritesAPointUnderAnyLocale) {
  const GermanLocale german;
  if (!german.active()) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 2.5);
  EXPECT_STREQ(probe, "2,5") << "the locale is not in force, so this test proves nothing";
  CalcState state;
  EXPECT_EQ(simplify(state, 12.5).view(), "12.5");
  EXPECT_EQ(simplify(state, 1234.56775).view(), "1.2345678e3");
  EXPECT_EQ(fifteenDigitText(273.16), "273.16");
}

// Any double at all: the text reads back near its value.
TEST(Simplify, EveryTextReadsBackNearItsValue) {
  std::mt19937_64 bits(20261221);
  CalcState state;
  for (int i = 0; i < 200000; ++i) {
    const double x = std::bit_cast<double>(bits());
    if (!std::isfinite(x) || x == 0) continue;
    const std::string text = simplify(state, x).str();
    ASSERT_TRUE(readsBackNear(x, text, state.exponentText)) << x << " shown as " << text;
    ASSERT_EQ(simplifiedText(x).view(), text) << x;
  }
}

TEST(ResultsPanel, FillsTheEightBoxesInOrderAndARefusalLeavesThem) {
  FakeWindow window;
  WindowCalculation calc(window);
  window.enter("300", "Kelvin", "Air");
  calc.Command1_Click();
  EXPECT_EQ(window.events,
            (std::vector<std::string>{"Text3=1.1771316", "Text4=1.8531377e-5", "Text5=1.5742826e-5",
                                      "Text6=1.0063356e3", "Text7=0.0261072", "Text8=0.7143169",
                                      "Text9=2.2038995e-5", "Text10=3.3333333e-3"}));
  // The formatter's texts are those of the last property formatted.
  EXPECT_EQ(calc.state().mantissaText.view(), "3.3333333");
  EXPECT_EQ(calc.state().exponentText.view(), "-3");

  window.events.clear();
  window.enter("350", "Kelvin", "Water");
  calc.Command1_Click();
  EXPECT_EQ(window.events, (std::vector<std::string>{"Text3=973.2145107", "Text4=3.5996337e-4",
                                                     "Text5=3.6987053e-7", "Text6=4.0685175e3",
                                                     "Text7=0.6678576", "Text8=2.1928584",
                                                     "Text9=1.686705e-7", "Text10=6.4365341e-4"}));

  const auto shown = window.results;
  window.events.clear();
  window.enter("400", "Kelvin", "Water");
  calc.Command1_Click();
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.events.size(), 1u) << "the message and nothing else";
  EXPECT_EQ(window.results, shown);
}

}  // namespace
