#include "calc/chars.h"

#include <system_error>

// CALVORO_OWN_CHARS builds this file's own texts where the library has its own too, so that a
// test can compare the two.
#if defined(__cpp_lib_to_chars) && !defined(CALVORO_OWN_CHARS)

namespace calvoro {

std::to_chars_result shortestChars(char* first, char* last, double x) {
  return std::to_chars(first, last, x);
}
std::to_chars_result shortestScientificChars(char* first, char* last, double x) {
  return std::to_chars(first, last, x, std::chars_format::scientific);
}
std::to_chars_result scientificChars(char* first, char* last, double x, int precision) {
  return std::to_chars(first, last, x, std::chars_format::scientific, precision);
}
std::from_chars_result readChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}

}  // namespace calvoro

#else

#include <fast_float/fast_float.h>

// fmt compiled into this file alone, its formats parsed at compile time and its locale left
// out: the texts need neither, and WebAssembly carries only the code they use.
#define FMT_HEADER_ONLY
#define FMT_STATIC_THOUSANDS_SEPARATOR 1
#include <fmt/compile.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace calvoro {

namespace {

// The text of s, or value_too_large where it does not fit in [first, last).
std::to_chars_result put(char* first, char* last, const char* s, std::size_t n) {
  if (static_cast<std::size_t>(last - first) < n) return {last, std::errc::value_too_large};
  std::memcpy(first, s, n);
  return {first + n, std::errc()};
}

// What std::to_chars writes for a value that is not finite: "inf", "-inf", "nan", "-nan".
bool putNotFinite(char*& first, char* last, double x, std::to_chars_result& r) {
  if (std::isfinite(x)) return false;
  const bool negative = std::signbit(x);
  const char* text = std::isnan(x) ? (negative ? "-nan" : "nan") : (negative ? "-inf" : "inf");
  r = put(first, last, text, std::strlen(text));
  return true;
}

// The shortest digits of |x|, highest first, and the power of ten of the first.
struct Digits {
  char d[24];
  int count;
  int exponent;  // of the first digit: x = d1.d2d3... 10^exponent
};
Digits shortestDigits(double x) {
  Digits g{};
  if (x == 0) {
    g.d[0] = '0';
    g.count = 1;
    return g;
  }
  const auto dec = fmt::detail::dragonbox::to_decimal(std::fabs(x));
  auto s = dec.significand;
  char reversed[24];
  int n = 0;
  for (; s != 0; s /= 10) reversed[n++] = static_cast<char>('0' + s % 10);
  // Dragonbox leaves no trailing zeros; its digits, highest first.
  for (int i = 0; i < n; ++i) g.d[i] = reversed[n - 1 - i];
  g.count = n;
  g.exponent = dec.exponent + n - 1;
  return g;
}

// d1.d2...e+xx for the digits, with at least two exponent digits.
int scientificOf(const Digits& g, bool negative, char* out) {
  char* p = out;
  if (negative) *p++ = '-';
  *p++ = g.d[0];
  if (g.count > 1) {
    *p++ = '.';
    p = std::copy(g.d + 1, g.d + g.count, p);
  }
  *p++ = 'e';
  *p++ = g.exponent < 0 ? '-' : '+';
  const int e = g.exponent < 0 ? -g.exponent : g.exponent;
  if (e >= 100) *p++ = static_cast<char>('0' + e / 100);
  *p++ = static_cast<char>('0' + e / 10 % 10);
  *p++ = static_cast<char>('0' + e % 10);
  return static_cast<int>(p - out);
}

// The same value in fixed notation, as %f writes it with just enough places: a whole number
// with all its own digits, as %.0f gives them, not the shortest ones and zeros.
int fixedOf(const Digits& g, double x, char* out) {
  const bool negative = std::signbit(x);
  char* p = out;
  if (negative) *p++ = '-';
  if (g.exponent < 0) {
    *p++ = '0';
    *p++ = '.';
    p = std::fill_n(p, -g.exponent - 1, '0');
    return static_cast<int>(std::copy(g.d, g.d + g.count, p) - out);
  }
  const int whole = g.exponent + 1;
  if (g.count <= whole) {
    // Such an x is whole: below 2^53 the double nearest d1...dk 10^j is that number itself.
    return static_cast<int>(fmt::format_to(p, FMT_COMPILE("{:.0f}"), std::fabs(x)) - out);
  }
  p = std::copy(g.d, g.d + whole, p);
  *p++ = '.';
  return static_cast<int>(std::copy(g.d + whole, g.d + g.count, p) - out);
}

}  // namespace

std::to_chars_result shortestChars(char* first, char* last, double x) {
  std::to_chars_result r;
  if (putNotFinite(first, last, x, r)) return r;
  const Digits g = shortestDigits(x);
  // At most 1 + 17 + 1 + 5 characters in scientific form, and 1 + 2 + 323 + 17 in fixed.
  char scientific[32], fixed[352];
  const int s = scientificOf(g, std::signbit(x), scientific);
  const int f = fixedOf(g, x, fixed);
  return f <= s ? put(first, last, fixed, static_cast<std::size_t>(f))
                : put(first, last, scientific, static_cast<std::size_t>(s));
}

std::to_chars_result shortestScientificChars(char* first, char* last, double x) {
  std::to_chars_result r;
  if (putNotFinite(first, last, x, r)) return r;
  char scientific[32];
  const int s = scientificOf(shortestDigits(x), std::signbit(x), scientific);
  return put(first, last, scientific, static_cast<std::size_t>(s));
}

std::to_chars_result scientificChars(char* first, char* last, double x, int precision) {
  std::to_chars_result r;
  if (putNotFinite(first, last, x, r)) return r;
  // fmt's 'e' is printf's %e: correctly rounded to `precision` places, at least two exponent
  // digits, as the standard's scientific form.
  const auto n = static_cast<std::size_t>(last - first);
  const auto written = fmt::format_to_n(first, n, FMT_COMPILE("{:.{}e}"), x, precision);
  if (written.size > n) return {last, std::errc::value_too_large};
  return {written.out, std::errc()};
}

std::from_chars_result readChars(const char* first, const char* last, double& value) {
  double read = 0;
  const auto r = fast_float::from_chars(first, last, read);
  if (r.ec != std::errc()) return {r.ptr, r.ec};
  // fast_float rounds beyond the range to infinity or zero without a word; the standard calls
  // that out of range and leaves the value. An infinity read from "inf" is no such case, nor a
  // zero whose digits are all zeros.
  if (std::isinf(read)) {
    const char* p = first + (*first == '-');
    if (p == r.ptr || (*p != 'i' && *p != 'I')) return {r.ptr, std::errc::result_out_of_range};
  } else if (read == 0) {
    for (const char* p = first; p != r.ptr && *p != 'e' && *p != 'E'; ++p) {
      if (*p >= '1' && *p <= '9') return {r.ptr, std::errc::result_out_of_range};
    }
  }
  value = read;
  return {r.ptr, std::errc()};
}

}  // namespace calvoro

#endif
