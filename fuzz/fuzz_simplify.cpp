// Fuzzes the formatter with every 8-byte pattern as a double, against a decimal computation of
// its own: the C library's printf writes the exact digits, and the rounding to 7 places, ties
// to the even digit, is done here on those digits.

#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calc/calc_state.h"
#include "present/simplify.h"
#include "tests/readback.h"

using namespace calvoro;

namespace {

void require(bool holds, const char* invariant, double x, const std::string& text) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken for %a, shown as \"%s\": %s\n", x, text.c_str(),
               invariant);
  std::abort();
}

// A decimal as printf writes it with %.*e: its digits and the power of ten of the first.
struct Digits {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

Digits printed(double x, int significant) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, x);
  Digits d;
  const char* p = buffer;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; *p != 'e'; ++p) {
    if (*p != '.') d.digits += *p;
  }
  d.exponent = std::atoi(p + 1);
  return d;
}

// The fewest digits that read back as x.
Digits shortest(double x) {
  for (int n = 1; n < 17; ++n) {
    const Digits d = printed(x, n);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", n - 1, x);
    if (std::strtod(buffer, nullptr) == x) return d;
  }
  return printed(x, 17);
}

// The number rounded to 7 decimal places, ties to the even digit, in plain notation.
std::string roundedPlain(const Digits& d) {
  // Place the digits on a fixed grid: `whole` digits before the point, then 7 kept decimals,
  // then whatever follows decides the rounding.
  std::string grid = d.digits;
  int point = d.exponent + 1;  // digits before the point
  if (point < 1) {
    grid.insert(0, static_cast<std::size_t>(1 - point), '0');
    point = 1;
  }
  const std::size_t kept = static_cast<std::size_t>(point) + 7;
  if (grid.size() < kept) grid.append(kept - grid.size(), '0');
  std::string rest = grid.substr(kept);
  grid.resize(kept);
  const bool above =
      !rest.empty() &&
      (rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos));
  const bool tie =
      !rest.empty() && rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
  if (above || (tie && (grid.back() - '0') % 2 == 1)) {
    std::size_t i = grid.size();
    while (i > 0 && grid[i - 1] == '9') grid[--i] = '0';
    if (i == 0) {
      grid.insert(0, 1, '1');
      ++point;
    } else {
      ++grid[i - 1];
    }
  }
  std::string whole = grid.substr(0, static_cast<std::size_t>(point));
  std::string fraction = grid.substr(static_cast<std::size_t>(point));
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  const bool zero = whole == "0" && fraction.empty();
  return (d.negative && !zero ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
}

std::size_t decimalsOf(std::string_view text) {
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return 0;
  const std::size_t end = text.find('e');
  return (end == std::string_view::npos ? text.size() : end) - point - 1;
}

// 10^e, the double nearest it, from MPFR.
double tenTo(long e) {
  mpfr_t p;
  mpfr_init2(p, 53);
  mpfr_set_ui(p, 10, MPFR_RNDN);
  mpfr_pow_si(p, p, e, MPFR_RNDN);
  const double r = mpfr_get_d(p, MPFR_RNDN);
  mpfr_clear(p);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  unsigned char bytes[sizeof(double)] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  double x;
  std::memcpy(&x, bytes, sizeof x);

  CalcState state;
  const std::string text = simplify(state, x).str();
  require(simplifiedText(x) == text, "the same text without a record", x, text);
  if (std::isnan(x)) {
    require(text == "NaN", "NaN", x, text);
    return 0;
  }
  if (x == 0) {
    require(text == "0", "zero", x, text);
    return 0;
  }
  if (std::isinf(x)) {
    require(text == (x > 0 ? "Infinity" : "-Infinity"), "infinity", x, text);
    return 0;
  }

  require(readsBackNear(x, text, state.exponentText), "reads back near its value", x, text);
  require(decimalsOf(text) <= 7 && decimalsOf(state.mantissaText) <= 7, "at most 7 decimals", x,
          text);
  const bool exponentForm = text.find('e') != std::string::npos;
  // Plain from 0.01 to 1000; at the two ends the quotient of logarithms decides, a few units
  // in the last place either way.
  const double a = std::fabs(x);
  if (a > 0.01 * (1 + 1e-12) && a < 1000 * (1 - 1e-12)) {
    require(!exponentForm, "plain from 0.01 to 1000", x, text);
  }
  if (a < 0.01 * (1 - 1e-12) || a > 1000 * (1 + 1e-12)) {
    require(exponentForm, "the exponent form below 0.01 and above 1000", x, text);
  }
  if (!exponentForm) {
    require(text == roundedPlain(shortest(x)),
            "the plain form is the shortest decimal rounded to 7 places, ties to even", x, text);
  } else {
    require(text == state.mantissaText.str() + "e" + state.exponentText.str(),
            "the exponent form joins the mantissa and exponent texts", x, text);
  }

  // The mantissa, shown or not: x / 10^e written with 15 digits, then rounded on those digits.
  const double e = std::strtod(state.exponentText.str().c_str(), nullptr);
  require(e == std::trunc(e), "a whole exponent", x, text);
  const double scale = tenTo(static_cast<long>(e));
  if (scale >= DBL_MIN && std::isfinite(scale)) {
    const double mantissa = x / scale;
    require(std::fabs(mantissa) >= 1 - 1e-12 && std::fabs(mantissa) <= 10 + 1e-12,
            "a mantissa from 1 to 10 in magnitude", x, text);
    require(state.mantissaText == roundedPlain(printed(mantissa, 15)),
            "the mantissa text is its 15-digit text rounded to 7 places, ties to even", x, text);
  }
  return 0;
}
