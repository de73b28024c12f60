#pragma once

#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

// Whether the display text of a finite, non-zero x reads back within half a unit of its last
// shown decimal: the 7th of the plain number, or the 7th of the mantissa scaled by 10^e. A
// little room is left for the rounding of the mantissa's own division and for the reading,
// which for a subnormal can move by half the spacing of the smallest doubles.
inline bool readsBackNear(double x, std::string_view text, std::string_view exponentText) {
  double back = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  const bool exponentForm = text.find('e') != std::string_view::npos;
  const long double unit =
      exponentForm ? 1e-7L * std::pow(10.0L, std::stold(std::string(exponentText))) : 1e-7L;
  const long double slack = 1e-14L * std::fabs(static_cast<long double>(x)) + DBL_TRUE_MIN;
  return std::fabs(static_cast<long double>(back) - x) <= unit / 2 + slack;
}
