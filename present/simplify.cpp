#include "present/simplify.h"

#include <cfloat>
#include <cmath>

#include "present/decimal.h"

namespace calvoro {

std::string simplify(CalcState& state, double x) {
  state.mantissaText = "0";
  state.exponentText = "0";
  if (!std::isfinite(x)) return fifteenDigitText(x);
  if (x == 0) return "0";

  // A quotient of natural logarithms, not log10: for 1000 and 0.001 it falls one unit short
  // of 3 and -3, and the steps below are built around exactly that.
  const double L = std::log(std::fabs(x)) / std::log(10.0);
  const double t = L < 0 ? -1 : 1;
  double a = std::fabs(L);
  if (std::nearbyint(a) < a) a += 0.5;
  double m = std::nearbyint(a);
  if (t == 1) m -= 1;
  // e stays a double: it is formatted, never converted to an integer.
  const double e = t * m;

  const double scale = std::pow(10.0, e);
  // Below the normal range 10^e has lost its precision, down to 0 for the smallest values;
  // there both sides are scaled into the normal range first.
  const double mantissa = scale >= DBL_MIN ? x / scale : (x * 1e20) / std::pow(10.0, e + 20);

  // Written with 15 digits first, then rounded on those digits: a mantissa a hair below a
  // tie whose 15-digit text ends in that 5 is rounded as the tie.
  state.mantissaText = roundedText(mantissa, DecimalText::Fifteen, 7);
  state.exponentText = fifteenDigitText(e);

  if (m > -3 && m < 3) return roundedText(x, DecimalText::Shortest, 7);
  return state.mantissaText + "e" + state.exponentText;
}

}  // namespace calvoro
