#pragma once

#include "calc/calc_state.h"
#include "calc/short_text.h"

namespace calvoro {

// The display text of one property value: from 0.01 to 1000 in magnitude a plain number
// rounded to 7 decimal places, otherwise a mantissa rounded to 7 places, "e" and a whole
// exponent ("2.5e3", "5e-3"). Leaves the mantissa and exponent texts in the record's
// mantissaText and exponentText, also when the plain form is returned.
// 0 gives "0"; values that are not finite give "NaN", "Infinity" or "-Infinity".
ShortText simplify(CalcState& state, double x);

// simplify's text without a record, for the front ends that write many: the same steps, but
// the plain form forms no mantissa and exponent texts.
ShortText simplifiedText(double x);

}  // namespace calvoro
