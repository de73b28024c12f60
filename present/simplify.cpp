#include "present/simplify.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "calc/decimal.h"
#include "calc/rounded.h"

namespace calvoro {

namespace {

// The L of the steps below, ln |x| / ln 10 from the correctly rounded logarithm, as far as the
// steps read it. They take from L only the whole numbers around it: every L strictly inside
// (n, n + 1), more than 2^-50 from both ends, gives the exponent n. So where |x| lies more
// than 2^-30 of itself inside its decade [10^n, 10^(n + 1)), L, which then lies more than
// 2^-32 inside it and within 2^-43 of ln |x| / ln 10, is not needed to the last bit, and the
// decade's middle stands in for it. Only near a power of ten is the logarithm taken.
double displayLogarithm(double a) {
  // floor(log10 2^b) for the binade 2^b of a, then n from one comparison. The powers of ten
  // are the doubles nearest them, within 2^-53: near a power of ten n may come out one
  // short, but then the test below fails and the logarithm decides.
  const bool subnormal = a < 0x1p-1022;
  const auto bits = OnePoint::bits(subnormal ? a * 0x1p54 : a);
  const int b = static_cast<int>(bits >> 52) - 1023 - (subnormal ? 54 : 0);
  int n = (b * 1262611) >> 22;  // floor(b log10 2) for |b| < 2620
  if (a >= powerOfTen(n + 1)) ++n;
  constexpr double kInside = 0x1p-30;
  if (a > powerOfTen(n) * (1 + kInside) && a < powerOfTen(n + 1) * (1 - kInside)) return n + 0.5;
  return lnRounded(a) / lnTen();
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
  const double L = displayLogarithm(std::fabs(x));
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

  // |e| <= 324 for a finite x: whole, and exact as an int.
  const int whole = static_cast<int>(e);
  const double scale = powerOfTen(whole);
  // Below the normal range 10^e has lost its precision, down to 0 for the smallest values;
  // there both sides are scaled into the normal range first.
  const double mantissa = scale >= DBL_MIN ? x / scale : (x * 1e20) / powerOfTen(whole + 20);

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
