#include "calc/temperature_text.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>
#include <system_error>

#include "calc/chars.h"

namespace calvoro {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The shape of a number, checked before any conversion: from_chars alone would also take
// "inf", "nan" and a prefix such as the "1" of "1,5".
struct Shape {
  bool valid = false;
  // Decimal order of magnitude: the value lies in [10^(order-1), 10^order). Only its sign is
  // used, to tell an overflow from an underflow.
  long long order = 0;
};

// The exponent at t[i], "e-3" or "E+2", with i moved past it; 0 where none is there, and
// nothing for an "e" without digits.
std::optional<long long> exponentAt(std::string_view t, std::size_t& i) {
  if (i == t.size() || (t[i] != 'e' && t[i] != 'E')) return 0;
  ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  const std::size_t expBegin = i;
  // Saturates: anything past a million decades is out of range either way.
  constexpr long long kCap = 1'000'000;
  long long exponent = 0;
  for (; i < t.size() && isDigit(t[i]); ++i) {
    if (exponent < kCap) exponent = exponent * 10 + (t[i] - '0');
  }
  if (i == expBegin) return std::nullopt;
  return negative ? -exponent : exponent;
}

// The decimal order of magnitude of the digits before and after the point: how many the
// whole part has after its leading zeros, or else minus the zeros that open the fraction.
long long digitsOrder(std::string_view whole, std::string_view fraction) {
  const std::size_t firstNonZero = std::min(whole.find_first_not_of('0'), whole.size());
  if (firstNonZero < whole.size()) return static_cast<long long>(whole.size() - firstNonZero);
  return -static_cast<long long>(std::min(fraction.find_first_not_of('0'), fraction.size()));
}

Shape examine(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;

  const std::size_t intBegin = i;
  while (i < t.size() && isDigit(t[i])) ++i;
  const std::size_t intDigits = i - intBegin;
  std::size_t fracBegin = i;
  std::size_t fracDigits = 0;
  if (i < t.size() && t[i] == '.') {
    fracBegin = ++i;
    while (i < t.size() && isDigit(t[i])) ++i;
    fracDigits = i - fracBegin;
  }
  if (intDigits + fracDigits == 0) return {};

  const std::optional<long long> exponent = exponentAt(t, i);
  if (!exponent || i != t.size()) return {};
  return {.valid = true,
          .order = digitsOrder(t.substr(intBegin, intDigits), t.substr(fracBegin, fracDigits)) +
                   *exponent};
}

}  // namespace

std::string_view trimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<double> readTemperature(std::string_view text) {
  std::string_view t = trimBlanks(text);
  const Shape shape = examine(t);
  if (!shape.valid) return std::nullopt;

  // from_chars takes a minus sign but no plus sign.
  if (t.front() == '+') t.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = readChars(t.data(), t.data() + t.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // from_chars reports both ends of the range alike. Below the smallest subnormal the
    // nearest double is a zero of the text's sign; above the largest double there is none.
    if (shape.order > 0) return std::nullopt;
    return t.front() == '-' ? -0.0 : 0.0;
  }
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

}  // namespace calvoro
