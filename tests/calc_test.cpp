// The compute command: clearing, reading the temperature, the unit conversion, the dispatch by
// fluid text, and the range test with its message.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

#include "calc/calc_state.h"
#include "calc/properties.h"
#include "present/results_panel.h"
#include "tests/expected_messages.h"
#include "tests/fake_window.h"

using namespace calvoro;

namespace {

// The whole text of the message for a temperature that cannot be read. It is compared character by
// character below, so a change of wording in the program has to be made here too.
constexpr const char* kNotANumber =
    "Temperature is not a number. Enter a value such as 25 or -40.5.";

// GoogleTest builds a new fixture for each test, so window and calc start afresh there. Within one
// test they stay, and a second run() works on the record the first one left; several tests below
// rely on this to see what a command clears and what it keeps.
class ComputeTest : public ::testing::Test {
 protected:
  // The events are emptied after the texts are entered and before the click, so that they hold
  // only what the command itself caused. The record in calc is not reset here.
  void run(std::string temperature, std::string unit, std::string fluid) {
    window.enter(std::move(temperature), std::move(unit), std::move(fluid));
    window.events.clear();
    calc.Command1_Click();
  }
  // Walks the catalogue, so a property added to kProperties is checked as well. T, its powers and
  // the bounds are not looked at, since a command may leave them set while the properties are 0.
  void expectPropertiesCleared() const {
    const CalcState& s = calc.state();
    for (const PropertyRow& p : kProperties) EXPECT_EQ(s[p.field], 0) << p.key;
  }

  FakeWindow window;
  // Has to stay below window: members are built in the order of their declaration, and this one is
  // built from window.
  WindowCalculation calc{window};
};

// Clicks without run(), on the texts FakeWindow starts with. T is 25 and not 298.15, so no unit
// conversion took place, while the powers are formed all the same: 25^0.5 = 5, 25^2 = 625 and
// 25^2.5 = 5^5 = 3125.
TEST_F(ComputeTest, TheWindowAsItOpensComputesNothing) {
  calc.Command1_Click();
  EXPECT_EQ(calc.state()[Field::T], 25);
  EXPECT_EQ(calc.state()[Field::T05], 5);
  EXPECT_EQ(calc.state()[Field::T2], 625);
  EXPECT_EQ(calc.state()[Field::T25], 3125);
  expectPropertiesCleared();
  EXPECT_TRUE(window.events.empty());
}

// 25 Celsius is 298.15 K, whose root is about 17.267 and whose square is about 88893.42. The
// expected values are hexadecimal literals, which give each bit of the double, so EXPECT_EQ allows
// no rounding difference at all.
TEST_F(ComputeTest, PowersAreFormedEvenWhenNoFluidMatches) {
  run("25", "Celsius", "no such fluid");
  EXPECT_EQ(calc.state()[Field::T], 0x1.2a26666666666p+8);
  EXPECT_EQ(calc.state()[Field::T05], 0x1.1445b76168215p+4);
  EXPECT_EQ(calc.state()[Field::T15], 0x1.41c29852e5066p+12);
  EXPECT_EQ(calc.state()[Field::T2], 0x1.5b3d6c28f5c28p+16);
  EXPECT_EQ(calc.state()[Field::T25], 0x1.76bcc8e757d55p+20);
}

// Outside every interval, and outside the range where they are formed without a power call,
// the powers are still the power function's: far above, far below, and below 0 K, where three
// of them are not numbers.
TEST_F(ComputeTest, PowersAreThePowerFunctionsAtAnyTemperature) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* kelvin;
    std::array<double, 4> powers;  // T05, T15, T2, T25
  };
  // At 5000 K the square is 25,000,000, which is 0x1.7d784p+24. At -10 only the square is a
  // number, 100: the other exponents are not whole, and pow of a negative base is then NaN.
  const Case cases[] = {
      {"5000", {0x1.1ad7bc01366b8p+6, 0x1.594458ff7aee3p+18, 0x1.7d784p+24, 0x1.a577eea3dd8fdp+30}},
      {"0.0001",
       {0x1.47ae147ae147bp-7, 0x1.0c6f7a0b5ed8ep-20, 0x1.5798ee2308c3ap-27, 0x1.b7cdfd9d7bdbcp-34}},
      {"-10", {nan, nan, 100, nan}},
  };
  for (const Case& c : cases) {
    run("300", "Kelvin", "Water");  // a record whose powers are all numbers first
    run(c.kelvin, "Kelvin", "no such fluid");
    const CalcState& s = calc.state();
    // In the order of Case::powers, because the loop compares the two arrays index by index.
    const double got[] = {s[Field::T05], s[Field::T15], s[Field::T2], s[Field::T25]};
    for (std::size_t i = 0; i < 4; ++i) {
      // NaN is equal to nothing, itself included, so an expected NaN is met by asking isnan of the
      // result; a plain comparison would fail there even when the result is right.
      EXPECT_TRUE(std::isnan(c.powers[i]) ? std::isnan(got[i]) : got[i] == c.powers[i])
          << c.kelvin << " K, power " << i << ": " << std::hexfloat << got[i];
    }
  }
}

// The name becomes part of the test's name, so it must be unique in its suite and made of letters,
// digits and underscores.
struct UnitCase {
  const char* name;
  const char* temperature;
  const char* unit;
  double kelvin;
  // GoogleTest finds this by the type of its argument and prints the name; without it a failure
  // would show the bytes of the struct.
  friend void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.name; }
};

class UnitConversion : public ComputeTest, public ::testing::WithParamInterface<UnitCase> {};

// The empty fluid text matches no fluid, so no range test steps in and T can be read even for 25
// K, which is far below every interval.
TEST_P(UnitConversion, GivesTheKelvinTemperature) {
  run(GetParam().temperature, GetParam().unit, "");
  EXPECT_EQ(calc.state()[Field::T], GetParam().kelvin);
}

// 77 Fahrenheit is (77 - 32) * 5/9 = 25 Celsius, hence 298.15 K, and -40 is 233.15 K. 360 Rankine
// times 0.555555556 is 200.00000016, just above 200. A unit text that does not match exactly, in
// case and blanks too, leaves the number as it is.
INSTANTIATE_TEST_SUITE_P(
    Units, UnitConversion,
    ::testing::Values(
        UnitCase{"Celsius", "25", "Celsius", 0x1.2a26666666666p+8},
        // 5/9 formed at run time: exactly the double of 25 Celsius.
        UnitCase{"Fahrenheit", "77", "Fahrenheit", 0x1.2a26666666666p+8},
        UnitCase{"FahrenheitMinus40", "-40", "Fahrenheit", 0x1.d24ccccccccccp+7},
        // v * q - 32 * q + 273.15 would give another last bit here.
        UnitCase{"FahrenheitSubtractsFirst", "525.37", "Fahrenheit", 0x1.119f49f49f49fp+9},
        // 0.555555556, not 5/9: a little above 13.888...
        UnitCase{"Rankine", "25", "Rankine", 0x1.bc71c72268e09p+3},
        UnitCase{"RankineJustAbove200", "360", "Rankine", 0x1.900000055e63bp+7},
        UnitCase{"Kelvin", "25", "Kelvin", 25}, UnitCase{"EmptyUnitIsKelvin", "25", "", 25},
        UnitCase{"LowerCaseUnitIsKelvin", "25", "celsius", 25},
        UnitCase{"UnitWithBlankIsKelvin", "25", "Celsius ", 25},
        // The letter alone is the table program's name, not the window's text.
        UnitCase{"LetterRIsKelvin", "25", "R", 25}, UnitCase{"LetterCIsKelvin", "25", "C", 25},
        UnitCase{"NegativeKelvin", "-300", "Celsius", -300 + 273.15}),
    [](const auto& info) { return std::string(info.param.name); });

struct RangeCase {
  const char* name;
  const char* temperature;
  const char* unit;
  const char* fluid;
  const char* message;  // nullptr: accepted
  friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }
};

class RangeTest : public ComputeTest, public ::testing::WithParamInterface<RangeCase> {};

// An accepted point gives eight events, one for each result shown, and no message. A refused one
// gives its message as the only event, so not one result box is written.
TEST_P(RangeTest, AcceptsOnlyTheOpenInterval) {
  const RangeCase& c = GetParam();
  run(c.temperature, c.unit, c.fluid);
  if (c.message == nullptr) {
    ASSERT_EQ(window.events.size(), 8u) << "eight results and no message";
    EXPECT_TRUE(window.messages.empty());
    EXPECT_GT(calc.state()[Field::rho], 0);
  } else {
    // An assertion that ends the test, since events[0] on an empty vector would be undefined.
    ASSERT_EQ(window.events.size(), 1u);
    EXPECT_EQ(window.events[0], std::string("message: ") + c.message);
    expectPropertiesCleared();
  }
}

// The cases below keep c_str() pointers into these strings, so the strings must not be
// temporaries: they have to live until the last test has run.
const std::string kAirRange = outOfRangeText("200", "500");
const std::string kWaterRange = outOfRangeText("273.16", "393.16");
const std::string kCO2Range = outOfRangeText("273.16", "573.16");
const std::string kGasRange = outOfRangeText("200", "400");
const std::string kGlycolRange = outOfRangeText("273.16", "423.16");

// Both bounds are refused themselves, so the cases stand on them and close to either side. 900
// Rankine times 0.555555556 is 500.0000005, just outside air's upper bound, while 120 Celsius is
// 393.15 K, 0.01 below water's.
INSTANTIATE_TEST_SUITE_P(
    Bounds, RangeTest,
    ::testing::Values(
        RangeCase{"AirAtExactly200K", "200", "Kelvin", "Air", kAirRange.c_str()},
        RangeCase{"AirAtExactly500K", "500", "Kelvin", "Air", kAirRange.c_str()},
        RangeCase{"Air360RankineIsJustInside", "360", "Rankine", "Air", nullptr},
        RangeCase{"Air900RankineIsJustOutside", "900", "Rankine", "Air", kAirRange.c_str()},
        RangeCase{"AirAt499K", "499", "Kelvin", "Air", nullptr},
        RangeCase{"AirAt450K", "450", "Kelvin", "Air", nullptr},
        RangeCase{"WaterAtExactly273_16K", "273.16", "Kelvin", "Water", kWaterRange.c_str()},
        RangeCase{"WaterAt0_01CelsiusFallsJustBelow", "0.01", "Celsius", "Water",
                  kWaterRange.c_str()},
        RangeCase{"WaterAt120Celsius", "120", "Celsius", "Water", nullptr},
        RangeCase{"WaterAtExactly393_16K", "393.16", "Kelvin", "Water", kWaterRange.c_str()},
        RangeCase{"CarbonDioxideAt573_15K", "573.15", "Kelvin", "Carbon Dioxide", nullptr},
        RangeCase{"CarbonDioxideAt573_16K", "573.16", "Kelvin", "Carbon Dioxide",
                  kCO2Range.c_str()},
        RangeCase{"ArgonAt450K", "450", "Kelvin", "Argon", kGasRange.c_str()},
        RangeCase{"HeliumAt450K", "450", "Kelvin", "Helium", kGasRange.c_str()},
        RangeCase{"NitrogenAt450K", "450", "Kelvin", "Nitrogen", kGasRange.c_str()},
        RangeCase{"PureGlycolAt250K", "250", "Kelvin", "Ethylene Glycol (pure)",
                  kGlycolRange.c_str()},
        RangeCase{"Glycol50At250K", "250", "Kelvin", "Ethylene Glycol(50%)", kGlycolRange.c_str()},
        RangeCase{"Glycol30At423_16K", "423.16", "Kelvin", "Ethylene Glycol(30%)",
                  kGlycolRange.c_str()},
        RangeCase{"PureGlycolAt300K", "300", "Kelvin", "Ethylene Glycol (pure)", nullptr},
        RangeCase{"NegativeKelvin", "-300", "Celsius", "Water", kWaterRange.c_str()},
        // T^2.5 and T^2 overflow here; the range test refuses before anything reads them.
        RangeCase{"HugeKelvin", "1e308", "Kelvin", "Helium", kGasRange.c_str()},
        RangeCase{"HugeFahrenheit", "-1e308", "Fahrenheit", "Air", kAirRange.c_str()}),
    [](const auto& info) { return std::string(info.param.name); });

// 25 K lies below every interval, so each fluid refuses, and the bounds in its message tell which
// routine was reached. Argon, helium and nitrogen share one text, and so do the three glycols.
TEST_F(ComputeTest, EachListEntrySelectsItsOwnFluid) {
  const std::pair<const char*, const char*> entries[] = {
      {"Air", kAirRange.c_str()},
      {"Water", kWaterRange.c_str()},
      {"Carbon Dioxide", kCO2Range.c_str()},
      {"Argon", kGasRange.c_str()},
      {"Helium", kGasRange.c_str()},
      {"Nitrogen", kGasRange.c_str()},
      {"Ethylene Glycol (pure)", kGlycolRange.c_str()},
      {"Ethylene Glycol(50%)", kGlycolRange.c_str()},
      {"Ethylene Glycol(30%)", kGlycolRange.c_str()},
  };
  for (const auto& [fluid, message] : entries) {
    run("25", "Kelvin", fluid);
    EXPECT_EQ(window.events, std::vector<std::string>{std::string("message: ") + message}) << fluid;
  }
}

TEST_F(ComputeTest, AFluidTextThatIsNoEntryDoesNothing) {
  run("300", "Kelvin", "Air");
  // A copy, so that the commands that follow cannot change what they are compared with.
  const auto shown = window.results;
  for (const char* fluid :
       {"air", "AIR", " Air", "Air ", "", "Ethylene Glycol (50%)", "Ethylene Glycol(pure)",
        "Carbon dioxide", "Select the type of fluid"}) {
    // 350 K is inside air's interval, so a text wrongly taken for Air would show results. It also
    // differs from the 300 K of the first run, so T being 350 proves that the command got as far
    // as the temperature.
    run("350", "Kelvin", fluid);
    EXPECT_TRUE(window.events.empty()) << fluid;
    expectPropertiesCleared();
    EXPECT_EQ(calc.state()[Field::T], 350);
    EXPECT_EQ(window.results, shown);
    EXPECT_EQ(calc.state().lowText, "200") << "the last routine's bounds stay";
    EXPECT_EQ(calc.state().highText, "500");
  }
}

TEST_F(ComputeTest, ARefusalClearsThePropertiesAndKeepsTheBoxes) {
  run("300", "Kelvin", "Air");
  ASSERT_GT(calc.state()[Field::rho], 0);
  const auto shown = window.results;
  // 600 K is above air's bound of 500. The density was just seen to be above 0, so the zeros found
  // afterwards come from this command, while the boxes still show the values for 300 K.
  run("600", "Kelvin", "Air");
  EXPECT_EQ(window.messages.back(), kAirRange);
  expectPropertiesCleared();
  EXPECT_EQ(window.results, shown);
}

TEST_F(ComputeTest, ATemperatureThatIsNotANumberStopsTheCommand) {
  // Water first and Air afterwards: if the bounds still read 273.16 and not air's 200, the air
  // routine was not entered.
  run("300", "Kelvin", "Water");
  const auto shown = window.results;
  // Among these are a decimal comma, a blank between digits, a number too large for a double, and
  // texts such as "inf", "nan" and "0x10" that C's strtod would accept.
  for (const char* text : {"", "abc", "1,5", "1 000", "0x10", "inf", "nan", "1e400", "25K"}) {
    run(text, "Celsius", "Air");
    EXPECT_EQ(window.events, std::vector<std::string>{std::string("message: ") + kNotANumber})
        << text;
    expectPropertiesCleared();
    EXPECT_EQ(calc.state()[Field::T], 300) << "T and its powers keep the last command's values";
    EXPECT_EQ(calc.state()[Field::T2], 90000);
    EXPECT_EQ(calc.state().lowText, "273.16");
    EXPECT_EQ(window.results, shown);
  }
}

}  // namespace
