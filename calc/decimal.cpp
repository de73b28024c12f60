#include "calc/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "calc/chars.h"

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

// The whole number r times 10^-places in plain notation, written at `out`: the same text as
// plainText of that decimal, with no decimal built.
char* writeScaled(unsigned long long r, bool negative, int places, char* out) {
  if (r == 0) {
    *out = '0';  // zero has no sign here
    return out + 1;
  }
  char digits[24];
  const int count = static_cast<int>(std::to_chars(digits, digits + sizeof digits, r).ptr - digits);
  // The fraction's trailing zeros go, and its point with them.
  int kept = count, fraction = places;
  while (fraction > 0 && digits[kept - 1] == '0') {
    --kept;
    --fraction;
  }
  if (negative) *out++ = '-';
  const int whole = count - places;
  if (whole <= 0) {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -whole, '0');
    return std::copy_n(digits, kept, out);
  }
  out = std::copy_n(digits, whole, out);
  if (fraction == 0) return out;
  *out++ = '.';
  return std::copy_n(digits + whole, kept - whole, out);
}

// The text of x rounded to `places` decimals where x itself decides the rounding, written at
// `out` (room for 31 characters); nullptr where x lies next to a tie, or |x| * 10^places is
// 10^15 or more, and the decimal text must decide.
//
// The rounding goes by x itself unless x lies so close to a halfway point that the decimal
// text could sit on it: within half a unit of the 15th digit (at most 0.5e-14 of |x|), or
// half a unit in the last place for the shortest text, plus the rounding of the product.
// Everywhere else the text and x round alike, to the whole number nearest to p. (Every
// power of ten up to 1e22 is exact in a double.)
char* writeRoundedByValue(double x, int places, char* out) {
  static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3,  1e4,  1e5, 1e6,
                                      1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
  if (places < 0 || places >= static_cast<int>(std::size(kScale))) return nullptr;
  const double p = std::fabs(x) * kScale[places];
  if (!(p < 1e15)) return nullptr;
  const double whole = std::floor(p);
  const double fraction = p - whole;  // exact: p and its floor are within a factor of 2
  if (!(std::fabs(fraction - 0.5) > p * 2e-14)) return nullptr;
  const auto r = static_cast<unsigned long long>(whole) + (fraction > 0.5);
  return writeScaled(r, std::signbit(x), places, out);
}

}  // namespace

std::string roundedText(double x, DecimalText text, int places) {
  char buffer[32];
  if (char* end = writeRoundedByValue(x, places, buffer)) return std::string(buffer, end);
  const Decimal d = text == DecimalText::Fifteen ? decimalOf(x, 15) : shortestDecimal(x);
  return plainText(roundToPlaces(d, places));
}

void appendRoundedText(ShortText& to, double x, DecimalText text, int places) {
  if (to.room() >= 32) {
    if (char* end = writeRoundedByValue(x, places, to.end())) {
      to.grow(static_cast<std::size_t>(end - to.end()));
      return;
    }
  }
  // Next to a tie, p below 10^15: at most 16 digits, a sign, "0." and 12 zeros.
  const Decimal d =
      roundToPlaces(text == DecimalText::Fifteen ? decimalOf(x, 15) : shortestDecimal(x), places);
  if (plainLength(d) > to.room()) {
    to.append(roundedText(x, text, places));
    return;
  }
  to.grow(static_cast<std::size_t>(writePlain(d, to.end()) - to.end()));
}

Decimal decimalOf(double x, int significant) {
  // Large enough for 17 digits, sign, point and a three-digit exponent.
  char buffer[32];
  const auto result = scientificChars(buffer, buffer + sizeof buffer, x, significant - 1);
  return fromScientific(buffer, result.ptr);
}

Decimal shortestDecimal(double x) {
  char buffer[32];
  const auto result = shortestScientificChars(buffer, buffer + sizeof buffer, x);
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

std::size_t plainLength(const Decimal& d) {
  if (d.count == 0) return 1;
  const auto sign = static_cast<std::size_t>(d.negative);
  const auto count = static_cast<std::size_t>(d.count);
  if (d.point <= 0) return sign + 2 + static_cast<std::size_t>(-d.point) + count;
  if (d.point >= d.count) return sign + static_cast<std::size_t>(d.point);
  return sign + 1 + count;
}

char* writePlain(const Decimal& d, char* out) {
  if (d.count == 0) {
    *out = '0';
    return out + 1;
  }
  const char* digits = d.digits.data();
  const auto count = static_cast<std::size_t>(d.count);
  // Sign, then the digits with the point, zeros where needed.
  if (d.negative) *out++ = '-';
  if (d.point <= 0) {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -d.point, '0');
    return std::copy_n(digits, count, out);
  }
  const auto whole = static_cast<std::size_t>(d.point);
  if (whole >= count) {
    out = std::copy_n(digits, count, out);
    return std::fill_n(out, whole - count, '0');
  }
  out = std::copy_n(digits, whole, out);
  *out++ = '.';
  return std::copy_n(digits + whole, count - whole, out);
}

std::string plainText(const Decimal& d) {
  std::string text(plainLength(d), '\0');
  writePlain(d, text.data());
  return text;
}

void appendWholeNumber(ShortText& to, double x) {
  if (std::isnan(x)) return to.append("NaN");
  if (std::isinf(x)) return to.append(x > 0 ? "Infinity" : "-Infinity");
  to.grow(static_cast<std::size_t>(
      std::to_chars(to.end(), to.end() + to.room(), static_cast<long long>(x)).ptr - to.end()));
}

std::string fifteenDigitText(double x) {
  // A whole number of fewer than 16 digits is its own 15-digit text; the formatter's
  // exponents all are.
  if (!std::isfinite(x) || (std::fabs(x) < 1e15 && x == std::trunc(x))) {
    ShortText text;
    appendWholeNumber(text, x);
    return text.str();
  }
  return plainText(decimalOf(x, 15));
}

void appendShortestText(ShortText& to, double x) {
  to.grow(
      static_cast<std::size_t>(shortestChars(to.end(), to.end() + to.room(), x).ptr - to.end()));
}

std::string shortestText(double x) {
  ShortText text;
  appendShortestText(text, x);
  return text.str();
}

}  // namespace calvoro
