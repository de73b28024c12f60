// The core's own texts of doubles, built as they are where the standard library has no
// floating-point to_chars and from_chars (CALVORO_OWN_CHARS), against libstdc++'s: the same
// characters, the same end and the same error, on random doubles of every binade, on the
// values at the ends of the range, and on texts of every kind read back.

#include "calc/chars.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace calvoro {
namespace {

// The doubles on which every writer is compared with the library: chosen ones, the powers of ten,
// and random bit patterns.
std::vector<double> samples() {
  // 5e-324 is the smallest double above 0, 2.2250738585072014e-308 the smallest normal one and
  // 1.7976931348623157e308 the largest. 1e22 is the last power of ten that a double holds exactly;
  // 1e23 is already rounded.
  std::vector<double> x = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           0.1,
                           1e22,
                           1e23,
                           5e-324,
                           -5e-324,
                           2.2250738585072014e-308,
                           1.7976931348623157e308,
                           123456789012345678.0,
                           1e15,
                           1e16,
                           1e-5,
                           0.0001,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           -std::numeric_limits<double>::quiet_NaN()};
  // Runs past both ends on purpose: 10^-325 becomes 0 and 10^309 infinity.
  for (int e = -325; e <= 309; ++e) x.push_back(std::pow(10.0, e));
  // A fixed seed, so each run tests the same doubles and a failure can be repeated.
  std::mt19937_64 bits(20261231);
  // Random bits make every exponent equally likely, about 200,000 / 2048 = 98 samples for each,
  // where a uniform distribution over values would hardly ever give a small number. NaNs occur
  // among them too.
  for (int i = 0; i < 200'000; ++i) x.push_back(std::bit_cast<double>(bits()));
  return x;
}

::testing::AssertionResult sameText(std::to_chars_result own, const char* ownStart,
                                    std::to_chars_result std, const char* stdStart) {
  // The two writers fill different buffers, so their end pointers can only be compared as lengths
  // from their own starts.
  const std::string_view a(ownStart, static_cast<std::size_t>(own.ptr - ownStart));
  const std::string_view b(stdStart, static_cast<std::size_t>(std.ptr - stdStart));
  // After an error only the codes are compared, because the characters left in the buffer are then
  // unspecified.
  if (own.ec == std.ec && (own.ec != std::errc() || a == b)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "own \"" << a << "\", the library's \"" << b << "\"";
}

TEST(Chars, WriteAsTheStandardLibraryDoes) {
  // Ample room: a text such as -2.2250738585072014e-308 takes 24 characters, so no sample fails
  // here for lack of space.
  char own[400], lib[400];
  for (double x : samples()) {
    ASSERT_TRUE(sameText(shortestChars(own, own + sizeof own, x), own,
                         std::to_chars(lib, lib + sizeof lib, x), lib))
        << std::hexfloat << x;
    ASSERT_TRUE(sameText(shortestScientificChars(own, own + sizeof own, x), own,
                         std::to_chars(lib, lib + sizeof lib, x, std::chars_format::scientific),
                         lib))
        << std::hexfloat << x;
    // Precision counts the digits after the point: 0 writes no point at all, and 16 makes 17
    // significant digits, enough to tell any two doubles apart.
    for (int precision : {0, 6, 14, 16}) {
      ASSERT_TRUE(sameText(
          scientificChars(own, own + sizeof own, x, precision), own,
          std::to_chars(lib, lib + sizeof lib, x, std::chars_format::scientific, precision), lib))
          << std::hexfloat << x << " to " << precision;
    }
  }
  // A buffer too small is the same error.
  ASSERT_TRUE(
      sameText(shortestChars(own, own + 3, 0.125), own, std::to_chars(lib, lib + 3, 0.125), lib));
}

TEST(Chars, ReadAsTheStandardLibraryDoes) {
  // Reading may stop early: "1e" is 1 with the end before the e, "0x1p3" is 0 with the end at the
  // x, and "+1" is refused. Two pairs straddle a rounding limit: 2.4703282292062327e-324 lies just
  // below half of the smallest double and the next just above; 1.7976931348623158e308 still rounds
  // to the largest double, while ...159e308 overflows.
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "0e0",
                                    "1e400",
                                    "-1e400",
                                    "1e-400",
                                    "-1e-400",
                                    "0e999",
                                    "inf",
                                    "-inf",
                                    "infinity",
                                    "nan",
                                    ".5",
                                    "5.",
                                    "1e",
                                    "1e+",
                                    "+1",
                                    "--1",
                                    "",
                                    "-",
                                    "e5",
                                    "1E5",
                                    "0x1p3",
                                    "2.4703282292062327e-324",
                                    "2.4703282292062328e-324",
                                    "1.7976931348623158e308",
                                    "1.7976931348623159e308",
                                    "12abc"};
  std::mt19937_64 bits(31122026);
  char buffer[64];
  for (int i = 0; i < 200'000; ++i) {
    const double x = std::bit_cast<double>(bits());
    // The shortest text that reads back as x, and below it one with 25 digits after the point,
    // more than a double needs, so the reader must round correctly over the surplus digits.
    texts.emplace_back(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
    texts.emplace_back(
        buffer,
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 25).ptr);
    // Long runs of digits with any exponent, the ends of the range among them.
    std::string t = (bits() & 1) ? "-" : "";
    // Between 1 and 40 digits: the start value is drawn once, before the loop.
    for (int d = static_cast<int>(bits() % 40) + 1; d > 0; --d)
      t += static_cast<char>('0' + bits() % 10);
    // The exponent runs from -400 to 399, beyond what a double can hold at both ends, so overflow
    // and underflow turn up among the texts.
    t += "e" + std::to_string(static_cast<int>(bits() % 800) - 400);
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    // Both start at the same 7, because from_chars leaves the value alone when it fails. If only
    // one reader wrote to its value on an error, the last comparison would show it.
    double own = 7, lib = 7;
    const auto a = readChars(t.data(), t.data() + t.size(), own);
    const auto b = std::from_chars(t.data(), t.data() + t.size(), lib);
    ASSERT_EQ(a.ec, b.ec) << t;
    ASSERT_EQ(a.ptr, b.ptr) << t;
    // Compared as bits, since == takes -0 for 0 and finds NaN unequal to itself.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(own), std::bit_cast<std::uint64_t>(lib)) << t;
  }
}

}  // namespace
}  // namespace calvoro
