#pragma once

// The fast first steps of calc/rounded.h's logarithm and power, in double-double, written
// once for one point and for the lanes of the bulk loops (calc/lanes.h): the same operations
// in the same order, so the same doubles. Each returns its value as a pair hi + lo and a
// bound on its error; roundsTo says whether that settles the rounded result.

#include <cstdint>

namespace calvoro::steps {

#include "calc/rounded_tables.inc"

// a + b = hi + lo exactly, for |a| >= |b| or a = 0 (Fast2Sum).
template <typename Value>
struct PairOf {
  Value hi, lo;
};
template <typename Value>
[[gnu::always_inline]] inline PairOf<Value> fastSum(Value a, Value b) {
  const Value s = a + b;
  return {s, b - (s - a)};
}
// a + b = hi + lo exactly, for any a and b (2Sum).
template <typename Value>
[[gnu::always_inline]] inline PairOf<Value> twoSum(Value a, Value b) {
  const Value s = a + b;
  const Value a1 = s - b;
  const Value b1 = s - a1;
  return {s, (a - a1) + (b - b1)};
}
// a b = hi + lo exactly, where the product's residual does not underflow: fma gives it.
template <typename Math, typename Value>
[[gnu::always_inline]] inline PairOf<Value> twoProduct(Value a, Value b) {
  const Value p = a * b;
  return {p, Math::fma(a, b, -p)};
}

// A whole number |n| < 2^51, held in the bits of an integer, as a double: the bits of
// 1.5 * 2^52 + n, less 1.5 * 2^52. Exact, and an integer operation on every unit.
template <typename Math, typename Bits>
[[gnu::always_inline]] inline auto wholeToDouble(Bits n) {
  return Math::fromBits(0x4338000000000000 + n) - 0x1.8p52;
}

template <typename Value>
struct EstimateOf {
  Value hi, lo, err;  // the value is within err of hi + lo
};

// ln x as hi + lo within err, for a positive normal x.
//
// x = 2^E m with m in [0.75, 1.5), by halving the significands from 1.5 up. The row of m's
// top eight fraction bits gives r near 1 / m and -ln r as a pair within 2^-106 of it, so
// ln x = E ln 2 - ln r + ln(1 + z), z = m r - 1. m r is a pair by fma; its high part is within
// [1/2, 2] of 1, so the difference is exact, and the low part is at most half its ulp: z is a
// pair exactly. |z| < 2^-8; the rows of m near 1 have r = 1, so there z = m - 1 and nothing
// cancels.
//
// ln(1 + z) = z - z^2 / 2 + z^3 (1/3 - z / 4 + ... + z^6 / 9), Taylor's series, whose
// remainder is below |z|^10 / 10 < 2^-75 |z|. z^2 is a pair to within 2^-104 z^2; the tail,
// below 2^-17.5 |z| and formed in double, is within 16 roundings of 2^-53 of it, 2^-66.5 |z|,
// and the three sums of the small parts round by 2^-69 |z|: 2^-66 |z| in all. E ln 2 is the
// exact product of E by ln 2's high part plus E times its low part, within
// 1128 * 2^-106 ln 2 < 2^-96. The sums of the parts round by at most 2^-104 |ln x| all told.
// So err = 2^-65 |z| + 2^-95 |hi| bounds the error for every x, with a factor of 2 to spare
// on the first term: where E != 0, |ln x| > 0.4, and where E = 0 and r != 1, |ln x| > 2^-9.5.
//
// The tail is in Estrin's form, its powers of z formed once: the same bound, half the chain.
// `lower` is added to E: -54 for a subnormal x that the caller took times 2^54.
template <typename Math, typename Value>
[[gnu::always_inline]] inline EstimateOf<Value> lnFastOf(Value x, double lower = 0) {
  const auto b = Math::bits(x);
  const auto row = (b >> (52 - kLogBits)) & ((1 << kLogBits) - 1);
  const auto halved = row >> (kLogBits - 1);  // 1 for m >= 1.5
  const Value m = Math::fromBits(((b & 0x000fffffffffffff) | 0x3ff0000000000000) - (halved << 52));
  const Value e = wholeToDouble<Math>((b >> 52) - 1023 + halved) + lower;
  const Value r = Math::gather(kLogR, row);
  const PairOf<Value> mr = twoProduct<Math>(m, r);
  const PairOf<Value> z = fastSum(mr.hi - 1, mr.lo);

  const Value zh = z.hi;
  const PairOf<Value> z2 = twoProduct<Math>(zh, zh);
  const Value z2lo = z2.lo + 2 * zh * z.lo;
  const Value z4 = z2.hi * z2.hi;
  // 1/3 - z/4 + z^2/5 - z^3/6 + z^4 (1/7 - z/8 + z^2/9)
  const Value low = (1.0 / 3 - 0.25 * zh) + z2.hi * (0.2 - (1.0 / 6) * zh);
  const Value high = ((1.0 / 7) - 0.125 * zh) + z2.hi * (1.0 / 9);
  const Value tail = (z2.hi * zh) * (low + z4 * high);
  const PairOf<Value> lead = fastSum(zh, -0.5 * z2.hi);
  const Value small = lead.lo + ((z.lo - 0.5 * z2lo) + tail);

  const PairOf<Value> eLn2 = twoProduct<Math>(e, Value{} + kLn2[0]);
  const PairOf<Value> s1 = twoSum(eLn2.hi, Math::gather(kMinusLogHi, row));
  const PairOf<Value> s2 = twoSum(s1.hi, lead.hi);
  const Value lo =
      (((eLn2.lo + e * kLn2[1]) + Math::gather(kMinusLogLo, row)) + (s1.lo + s2.lo)) + small;
  const PairOf<Value> sum = fastSum(s2.hi, lo);
  return {sum.hi, sum.lo, 0x1p-65 * Math::abs(zh) + 0x1p-95 * Math::abs(sum.hi)};
}

// exp(hi + lo) within a relative error of 1.01 err + 2^-74, as a pair, for -650 <= hi <= 708
// and hi + lo within err of the exact argument: there neither part of the result is
// subnormal.
//
// hi + lo = k ln 2 / 128 + r with k whole and |r| <= 2^-8.5: k from hi by rounding, r as a
// pair from exact products and sums, within 2^-92 for ln 2 / 128's two parts and the four
// roundings of its low part. exp(r) = 1 + r + r^2 / 2 + r^3 (1/6 + ... + r^4 / 5040), whose
// remainder is below 2^-83; the tail is below 2^-28 and within 2^-49 of it, and the low sums
// round by 2^-79: exp(r) within 2^-75.5. 2^(j / 128) is a pair within 2^-106 of it and the
// product with exp(r) a pair within 2^-104. So 2^-74 holds, and an error err in the argument
// adds e^err - 1 < 1.01 err.
template <typename Math, typename Value>
[[gnu::always_inline]] inline EstimateOf<Value> expFastOf(Value hi, Value lo, Value err) {
  constexpr double kShifter = 0x1.8p52;
  const Value shifted = hi * kStepsOverLn2 + kShifter;
  const Value kd = shifted - kShifter;
  // k in the low bits of `shifted`, as a two's complement integer; |k| < 2^18.
  const auto k = Math::bits(shifted) - Math::bits(Value{} + kShifter);
  const PairOf<Value> a = twoProduct<Math>(kd, Value{} + kLn2OverSteps[0]);
  const PairOf<Value> r0 = twoSum(hi, -a.hi);
  const PairOf<Value> r = twoSum(r0.hi, ((r0.lo + lo) - a.lo) - kd * kLn2OverSteps[1]);

  const Value rh = r.hi;
  const PairOf<Value> r2 = twoProduct<Math>(rh, rh);
  const Value r2lo = r2.lo + 2 * rh * r.lo;
  // 1/6 + r/24 + r^2 (1/120 + r/720 + r^2/5040)
  const Value series = ((1.0 / 6) + (1.0 / 24) * rh) +
                       r2.hi * (((1.0 / 120) + (1.0 / 720) * rh) + r2.hi * (1.0 / 5040));
  const Value tail = (r2.hi * rh) * series;
  const PairOf<Value> s = fastSum(Value{} + 1, rh);
  const PairOf<Value> u = fastSum(s.hi, 0.5 * r2.hi);
  const PairOf<Value> v = fastSum(u.hi, ((s.lo + u.lo) + (r.lo + 0.5 * r2lo)) + tail);

  const auto j = k & (kExpSteps - 1);
  const Value th = Math::gather(kExpHi, j);
  const PairOf<Value> p = twoProduct<Math>(th, v.hi);
  const PairOf<Value> w = fastSum(p.hi, p.lo + (th * v.lo + Math::gather(kExpLo, j) * v.hi));
  // 2^floor(k / 128), from k + 2^20 to keep the shift on a non-negative number.
  const auto e = ((k + (1 << 20)) >> 7) - (1 << 13);
  const Value scale = Math::fromBits((e + 1023) << 52);
  const Value h = w.hi * scale;
  return {h, w.lo * scale, (1.01 * err + 0x1p-74) * Math::abs(h)};
}

// x^y for positive normal x, from ln x's estimate, as far as the first step goes: y ln x as a pair
// (its product's residual is a double for |y ln x| >= 2^-60), then exp. Where
// y ln x lies outside [-650, 708] the estimate is no value, and its error is infinite.
template <typename Math, typename Value>
[[gnu::always_inline]] inline EstimateOf<Value> powFastOf(const EstimateOf<Value>& ln, double y) {
  const PairOf<Value> w0 = twoProduct<Math>(Value{} + y, ln.hi);
  const PairOf<Value> w = fastSum(w0.hi, w0.lo + y * ln.lo);
  const double ay = y < 0 ? -y : y;
  const Value errW = ay * ln.err + 0x1p-103 * Math::abs(w.hi);
  return expFastOf<Math>(w.hi, w.lo, errW);
}

// Whether hi + lo, within err of the exact value, rounds to one double whatever that value
// is: lo - 2 err rounds to at most lo - err, since its rounding is at most
// 2^-53 (|lo| + 2 err) <= err where err >= 2^-100 |hi| >= 2^-53 |lo|; the same above.
// Rounding is monotone, so hi + (lo - 2 err) and hi + (lo + 2 err) bracket the rounded exact
// value, and where they are equal it is theirs.
template <typename Value>
struct BracketOf {
  Value down, up;
};
template <typename Value>
[[gnu::always_inline]] inline BracketOf<Value> bracketOf(const EstimateOf<Value>& f) {
  return {f.hi + (f.lo - 2 * f.err), f.hi + (f.lo + 2 * f.err)};
}

}  // namespace calvoro::steps
