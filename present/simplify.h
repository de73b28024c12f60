#pragma once

#include <string>

#include "calc/calc_state.h"

namespace calvoro {

// The display text of one property value: from 0.01 to 1000 in magnitude a plain number
// rounded to 7 decimal places, otherwise a mantissa rounded to 7 places, "e" and a whole
// exponent ("2.5e3", "5e-3"). Leaves the mantissa and exponent texts in the record's
// mantissaText and exponentText, also when the plain form is returned.
// 0 gives "0"; values that are not finite give "NaN", "Infinity" or "-Infinity".
std::string simplify(CalcState& state, double x);

}  // namespace calvoro
