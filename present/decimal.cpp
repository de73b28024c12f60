#include "present/decimal.h"

#include <charconv>
#include <cmath>
#include <cstddef>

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
    if (*p != '.') d.digits.push_back(*p);
  }
  int exponent = 0;
  if (p != last) std::from_chars(p + 1 + (p[1] == '+'), last, exponent);
  d.point = exponent + 1;

  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d = Decimal{};  // zero has no sign here
  return d;
}

}  // namespace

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
  const auto count = static_cast<long long>(d.digits.size());
  if (kept >= count) return d;
  if (kept < 0) return Decimal{};  // below a tenth of the last place: no tie possible

  const auto n = static_cast<std::size_t>(kept);
  const char first = d.digits[n];
  // Trailing zeros are stripped, so any digit after the first dropped one is non-zero.
  const bool beyondHalf = first > '5' || (first == '5' && n + 1 < d.digits.size());
  const bool tie = first == '5' && n + 1 == d.digits.size();
  const bool lastKeptOdd = n > 0 && (d.digits[n - 1] - '0') % 2 == 1;
  d.digits.resize(n);
  if (beyondHalf || (tie && lastKeptOdd)) {
    std::size_t i = d.digits.size();
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i == 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    } else {
      ++d.digits[i - 1];
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) return Decimal{};
  return d;
}

std::string plainText(const Decimal& d) {
  if (d.digits.empty()) return "0";
  std::string text = d.negative ? "-" : "";
  const auto count = static_cast<long long>(d.digits.size());
  if (d.point <= 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-d.point), '0');
    text += d.digits;
  } else if (d.point >= count) {
    text += d.digits;
    text.append(static_cast<std::size_t>(d.point - count), '0');
  } else {
    const auto whole = static_cast<std::size_t>(d.point);
    text.append(d.digits, 0, whole);
    text += '.';
    text.append(d.digits, whole);
  }
  return text;
}

std::string defaultText(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  return plainText(decimalOf(x, 15));
}
