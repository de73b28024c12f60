#pragma once

// Decimal numbers as digit strings, so that rounding to n places is decided on the digits a
// text shows rather than on a binary approximation of them.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "calc/short_text.h"

namespace calvoro {

struct Decimal {
  bool negative = false;
  // Significant digits, no leading or trailing zeros; none for zero. A double needs at most
  // 17, and rounding may carry into one more.
  std::array<char, 20> digits{};
  int count = 0;
  int point = 0;  // the value is 0.digits times 10^point

  std::string_view significant() const { return {digits.data(), static_cast<std::size_t>(count)}; }
};

// x with at most `significant` digits (1 to 17), rounded to nearest. x is finite.
Decimal decimalOf(double x, int significant);
// The shortest decimal that reads back as x. x is finite.
Decimal shortestDecimal(double x);
// The nearest multiple of 10^-places; exactly halfway goes to the even neighbour.
Decimal roundToPlaces(Decimal d, int places);
// Plain notation: no exponent, no trailing zeros, no point without a fraction, a 0 before
// the point below 1, a leading "-" for a negative number.
std::string plainText(const Decimal& d);
// The same text written at `out`, which has room for plainLength(d) characters; returns its
// end.
std::size_t plainLength(const Decimal& d);
char* writePlain(const Decimal& d, char* out);

// Which decimal text of a double is rounded: the one with 15 significant digits, or the
// shortest that reads back as the double.
enum class DecimalText { Fifteen, Shortest };

// The plain text of x's decimal text rounded to `places` decimal places, ties to even:
// plainText(roundToPlaces(decimalOf(x, 15) or shortestDecimal(x), places)), without building
// either decimal unless x lies next to a tie. x is finite.
std::string roundedText(double x, DecimalText text, int places);
// The same text appended to `to`, for |x| * 10^places below 10^15 and places from 0 to 12:
// at most 31 characters.
void appendRoundedText(ShortText& to, double x, DecimalText text, int places);

// The default text form of a number: plain notation with at most 15 significant digits.
// Not finite: "NaN", "Infinity" or "-Infinity".
std::string fifteenDigitText(double x);
// The same text appended to `to`, for x whole and below 10^15 in magnitude, or not finite.
void appendWholeNumber(ShortText& to, double x);

// The shortest text that reads back as x, as std::to_chars writes it: what --exact and the
// Python module print. Not finite: "nan", "inf" or "-inf".
std::string shortestText(double x);
// The same text appended to `to`: at most 24 characters.
void appendShortestText(ShortText& to, double x);

}  // namespace calvoro
