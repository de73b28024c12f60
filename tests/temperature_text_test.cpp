// Reading the temperature text: what counts as a number, exact rounding, the ends of the
// double range, and independence from the C library's locale.

#include "calc/temperature_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "tests/german_locale.h"

using namespace calvoro;

namespace {

// The tests feed texts to readTemperature, which returns an optional double: a value for an
// accepted number, empty for anything else. Accepted texts are compared with the exact double
// expected, so a result one unit off in the last place fails. Numbers too small for a double are
// read as zero, while those too large are rejected. The last test repeats a reading under a locale
// with a decimal comma to show that only the point counts.
struct Reading {
  const char* text;
  double value;
};

TEST(TemperatureText, ReadsNumbersInAllTheirForms) {
  const Reading cases[] = {
      {"25", 25},
      {" 25", 25},
      {"25 ", 25},
      {"\t 25\t ", 25},
      {"+25", 25},
      {"-40.5", -40.5},
      {".5", 0.5},
      {"5.", 5},
      {"-.5", -0.5},
      {"00025", 25},
      {"1e3", 1000},
      {"1E+3", 1000},
      {"2.5e-3", 0x1.47ae147ae147bp-9},          // the double nearest 0.0025
      {"0.1", 0x1.999999999999ap-4},             // correctly rounded
      {"9007199254740993", 9007199254740992.0},  // a tie between two doubles goes to even
      {"1.7976931348623157e308", 0x1.fffffffffffffp+1023},
      {"4e-324", 0x0.0000000000001p-1022},  // the smallest subnormal
      {"1e-400", 0},
      {"0e999999999999999999999", 0},
  };
  for (const Reading& c : cases) {
    const std::optional<double> v = readTemperature(c.text);
    // The ASSERT guards the dereference below, since reading an empty optional is undefined. It
    // also ends the test at the first text refused.
    ASSERT_TRUE(v.has_value()) << '"' << c.text << '"';
    EXPECT_EQ(*v, c.value) << '"' << c.text << '"';
  }
}

TEST(TemperatureText, UnderflowKeepsTheSign) {
  const std::optional<double> v = readTemperature("-1e-400");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(*v, 0);
  // Negative zero compares equal to 0, so only the sign bit can show that the minus survived.
  EXPECT_TRUE(std::signbit(*v));
  EXPECT_EQ(readTemperature("-0").value(), 0);
  // The value is 10^-100001, far below the smallest subnormal, written without an exponent:
  // underflow through sheer length is also read as zero.
  EXPECT_EQ(readTemperature("0." + std::string(100000, '0') + "1").value(), 0);
}

TEST(TemperatureText, RejectsEverythingElse) {
  // The explicit length of 3 keeps the embedded NUL, where a plain C string would end after "2"
  // and be a valid number. The literal is split because "\05" would be read as a single octal
  // escape.
  const std::string nul(
      "2\0"
      "5",
      3);
  // Blanks and tabs around a number are accepted, but a newline is not. Overflow is refused
  // whether it comes from the exponent, as in 1e400, or from a million digits.
  for (const std::string& text : {std::string(""),
                                  std::string("   "),
                                  std::string("abc"),
                                  std::string("1,5"),
                                  std::string("1 000"),
                                  std::string("1_000"),
                                  std::string("0x10"),
                                  std::string("inf"),
                                  std::string("-inf"),
                                  std::string("nan"),
                                  std::string("infinity"),
                                  std::string("."),
                                  std::string("+"),
                                  std::string("-"),
                                  std::string("+-5"),
                                  std::string("--5"),
                                  std::string("e5"),
                                  std::string(".e5"),
                                  std::string("5e"),
                                  std::string("5e+"),
                                  std::string("5e1.5"),
                                  std::string("25K"),
                                  std::string("25\n"),
                                  std::string("\n25"),
                                  std::string("1e400"),
                                  std::string("-1e400"),
                                  std::string("1e99999999999999999999"),
                                  std::string(1'000'000, '9'),
                                  nul,
                                  std::string("\xff\xfe"),
                                  std::string("\xd9\xa2\xd9\xa5")}) {
    // The cut to 40 characters keeps the million-digit case from flooding a failure message.
    EXPECT_FALSE(readTemperature(text).has_value()) << '"' << text.substr(0, 40) << '"';
  }
}

// A Qt program sets the C library's locale from the environment; under German rules strtod
// and printf use a decimal comma. The reading must not follow them.
TEST(TemperatureText, IgnoresTheLocale) {
  // The object has to live to the end of the test, as its destructor restores the previous locale,
  // also when the skip below returns early.
  const GermanLocale german;
  if (!german.active()) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 2.5);
  EXPECT_STREQ(probe, "2,5") << "the locale is not in force, so this test proves nothing";
  // A reader that followed the locale would get both lines wrong: it would stop at the point in
  // "25.5" and accept "25,5".
  EXPECT_EQ(readTemperature("25.5"), 25.5);
  EXPECT_FALSE(readTemperature("25,5").has_value());
}

}  // namespace
