#include "present/simplify.h"

#include <array>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstddef>

#include "present/decimal.h"

namespace calvoro {

namespace {

// pow(10, e) for a whole e. Every exponent a finite double can give, and 20 beyond, is the C
// library's own pow(10, e), called once on first use and kept: the same double, without a pow
// call per value.
double powerOfTen(double e) {
  constexpr int kLowest = -400, kHighest = 400;
  static const auto kPowers = [] {
    // pow reports the powers that underflow in errno; filling the table is no error.
    const int saved = errno;
    std::array<double, kHighest - kLowest + 1> powers{};
    for (std::size_t i = 0; i < powers.size(); ++i) {
      powers[i] = std::pow(10.0, static_cast<double>(kLowest + static_cast<int>(i)));
    }
    errno = saved;
    return powers;
  }();
  if (!(e >= kLowest && e <= kHighest)) return std::pow(10.0, e);
  return kPowers[static_cast<std::size_t>(static_cast<int>(e) - kLowest)];
}

// nearbyint(a) for 0 <= a < 2^52, in the current rounding mode as nearbyint is: a + 2^52 has
// no bits below the units, so the sum is a rounded to a whole number, and taking 2^52 away is
// exact. On baseline x86-64 nearbyint is a library call, and simplify takes two a value.
double nearbyWhole(double a) {
  constexpr double kUnits = 0x1p52;
  return (a + kUnits) - kUnits;
}

}  // namespace

namespace {

// simplify's steps, its text appended to `text` (empty), and the record's mantissa and
// exponent texts written where there is a record.
void writeSimplified(double x, ShortText& text, CalcState* record) {
  if (record) {
    record->mantissaText.assign("0");
    record->exponentText.assign("0");
  }
  if (!std::isfinite(x)) return appendWholeNumber(text, x);
  if (x == 0) return text.append("0");

  // A quotient of natural logarithms, not log10: for 1000 and 0.001 it falls one unit short
  // of 3 and -3, and the steps below are built around exactly that.
  const double L = std::log(std::fabs(x)) / std::log(10.0);
  const double t = L < 0 ? -1 : 1;
  // |L| is at most 324 for a finite x.
  double a = std::fabs(L);
  if (nearbyWhole(a) < a) a += 0.5;
  double m = nearbyWhole(a);
  if (t == 1) m -= 1;
  // e stays a double: it is formatted, never converted to an integer.
  const double e = t * m;

  // Below 1000 in magnitude: rounded to at most 31 characters.
  const bool plain = m > -3 && m < 3;
  if (plain && !record) return appendRoundedText(text, x, DecimalText::Shortest, 7);

  const double scale = powerOfTen(e);
  // Below the normal range 10^e has lost its precision, down to 0 for the smallest values;
  // there both sides are scaled into the normal range first.
  const double mantissa = scale >= DBL_MIN ? x / scale : (x * 1e20) / powerOfTen(e + 20);

  // Written with 15 digits first, then rounded on those digits: a mantissa a hair below a
  // tie whose 15-digit text ends in that 5 is rounded as the tie.
  if (record) {
    record->mantissaText.assign({});
    appendRoundedText(record->mantissaText, mantissa, DecimalText::Fifteen, 7);
    record->exponentText.assign({});
    appendWholeNumber(record->exponentText, e);
  }
  if (plain) return appendRoundedText(text, x, DecimalText::Shortest, 7);
  if (record) {
    text.append(record->mantissaText);
  } else {
    appendRoundedText(text, mantissa, DecimalText::Fifteen, 7);
  }
  text.append("e");
  if (record) return text.append(record->exponentText);
  appendWholeNumber(text, e);
}

}  // namespace

ShortText simplify(CalcState& state, double x) {
  ShortText text;
  writeSimplified(x, text, &state);
  return text;
}

ShortText simplifiedText(double x) {
  ShortText text;
  writeSimplified(x, text, nullptr);
  return text;
}

}  // namespace calvoro
