#include "present/decimal.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace calvoro {

namespace {

// Reads what std::to_chars writes in scientific form, "-d.ddde+xx", whatever the locale.
Decimal fromScientific(const char* first, const char* last) {
  Decimal d;
  const char* p = first;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; p != last && *p != 'e'; ++p) {
    if (*p != '.') d.digits[static_cast<std::size_t>(d.count++)] = *p;
  }
  int exponent = 0;
  if (p != last) std::from_chars(p + 1 + (p[1] == '+'), last, exponent);
  d.point = exponent + 1;

  while (d.count > 0 && d.digits[static_cast<std::size_t>(d.count - 1)] == '0') --d.count;
  if (d.count == 0) d = Decimal{};  // zero has no sign here
  return d;
}

// The whole number r times 10^-places, as a decimal: its digits with the point before the
// last `places` of them.
Decimal scaled(unsigned long long r, bool negative, int places) {
  Decimal d;
  char* end = std::to_chars(d.digits.data(), d.digits.data() + d.digits.size(), r).ptr;
  d.count = static_cast<int>(end - d.digits.data());
  d.point = d.count - places;
  d.negative = negative;
  while (d.count > 0 && d.digits[static_cast<std::size_t>(d.count - 1)] == '0') --d.count;
  if (d.count == 0) return Decimal{};
  return d;
}

}  // namespace

std::string roundedText(double x, DecimalText text, int places) {
  // The rounding goes by x itself unless x lies so close to a halfway point that the decimal
  // text could sit on it: within half a unit of the 15th digit (at most 0.5e-14 of |x|), or
  // half a unit in the last place for the shortest text, plus the rounding of the product.
  // Everywhere else the text and x round alike, to the whole number nearest to p. (Every
  // power of ten up to 1e22 is exact in a double.)
  constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
  const double p = places >= 0 && places < static_cast<int>(std::size(kScale))
                       ? std::fabs(x) * kScale[places]
                       : 1e15;
  if (p < 1e15) {
    const double whole = std::floor(p);
    const double fraction = p - whole;  // exact: p and its floor are within a factor of 2
    if (std::fabs(fraction - 0.5) > p * 2e-14) {
      const auto r = static_cast<unsigned long long>(whole) + (fraction > 0.5);
      return plainText(scaled(r, std::signbit(x), places));
    }
  }
  const Decimal d = text == DecimalText::Fifteen ? decimalOf(x, 15) : shortestDecimal(x);
  return plainText(roundToPlaces(d, places));
}

Decimal decimalOf(double x, int significant) {
  // Large enough for 17 digits, sign, point and a three-digit exponent.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x,
                                    std::chars_format::scientific, significant - 1);
  return fromScientific(buffer, result.ptr);
}

Decimal shortestDecimal(double x) {
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
  return fromScientific(buffer, result.ptr);
}

Decimal roundToPlaces(Decimal d, int places) {
  const long long kept = static_cast<long long>(d.point) + places;
  if (kept >= d.count) return d;
  if (kept < 0) return Decimal{};  // below a tenth of the last place: no tie possible

  const auto n = static_cast<std::size_t>(kept);
  const char first = d.digits[n];
  const bool last = n + 1 == static_cast<std::size_t>(d.count);
  // Trailing zeros are stripped, so any digit after the first dropped one is non-zero.
  const bool beyondHalf = first > '5' || (first == '5' && !last);
  const bool tie = first == '5' && last;
  const bool lastKeptOdd = n > 0 && (d.digits[n - 1] - '0') % 2 == 1;
  d.count = static_cast<int>(n);
  if (beyondHalf || (tie && lastKeptOdd)) {
    std::size_t i = n;
    while (i > 0 && d.digits[i - 1] == '9') --i;
    if (i == 0) {
      // All nines: the carry makes a 1 one place higher, and the zeros after it go.
      d.digits[0] = '1';
      d.count = 1;
      ++d.point;
      return d;
    }
    ++d.digits[i - 1];
    d.count = static_cast<int>(i);  // the nines that turned to zeros are trailing zeros
    return d;
  }
  while (d.count > 0 && d.digits[static_cast<std::size_t>(d.count - 1)] == '0') --d.count;
  if (d.count == 0) return Decimal{};
  return d;
}

std::string plainText(const Decimal& d) {
  if (d.count == 0) return "0";
  const std::string_view digits = d.significant();
  // Built in place, once: sign, then the digits with the point, zeros where needed.
  std::string text;
  if (d.point <= 0) {
    text.reserve(static_cast<std::size_t>(d.negative + 2 - d.point + d.count));
    if (d.negative) text += '-';
    text += "0.";
    text.append(static_cast<std::size_t>(-d.point), '0');
    text += digits;
  } else if (d.point >= d.count) {
    text.reserve(static_cast<std::size_t>(d.negative + d.point));
    if (d.negative) text += '-';
    text += digits;
    text.append(static_cast<std::size_t>(d.point - d.count), '0');
  } else {
    const auto whole = static_cast<std::size_t>(d.point);
    text.reserve(static_cast<std::size_t>(d.negative + 1 + d.count));
    if (d.negative) text += '-';
    text += digits.substr(0, whole);
    text += '.';
    text += digits.substr(whole);
  }
  return text;
}

std::string fifteenDigitText(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  // A whole number of fewer than 16 digits is its own 15-digit text; the formatter's
  // exponents all are.
  if (std::fabs(x) < 1e15 && x == std::trunc(x)) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(x)).ptr;
    return std::string(buffer, end);
  }
  return plainText(decimalOf(x, 15));
}

std::string shortestText(double x) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
}

}  // namespace calvoro
