#pragma once

// Decimal numbers as digit strings, so that rounding to n places is decided on the digits a
// text shows rather than on a binary approximation of them.

#include <string>

struct Decimal {
  bool negative = false;
  std::string digits;  // significant digits, no leading or trailing zeros; empty for zero
  int point = 0;       // the value is 0.digits times 10^point
};

// x with at most `significant` digits, rounded to nearest. x is finite.
Decimal decimalOf(double x, int significant);
// The shortest decimal that reads back as x. x is finite.
Decimal shortestDecimal(double x);
// The nearest multiple of 10^-places; exactly halfway goes to the even neighbour.
Decimal roundToPlaces(Decimal d, int places);
// Plain notation: no exponent, no trailing zeros, no point without a fraction, a 0 before
// the point below 1, a leading "-" for a negative number.
std::string plainText(const Decimal& d);

// The default text form of a number: plain notation with at most 15 significant digits.
// Not finite: "NaN", "Infinity" or "-Infinity".
std::string defaultText(double x);
