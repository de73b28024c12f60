#include "calc/rounded.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "calc/rounded_steps.h"

namespace calvoro {

namespace {

using namespace steps;

__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kFractionBits = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t kHidden = std::uint64_t{1} << 52;

std::uint64_t bitsOf(double x) {
  return OnePoint::bits(x);
}
double fromBits(std::uint64_t b) {
  return OnePoint::fromBits(b);
}
double magnitude(double x) {
  return OnePoint::abs(x);
}
// 2^e for a normal power of two, -1022 <= e <= 1023.
double twoTo(int e) {
  return fromBits(static_cast<std::uint64_t>(e + 1023) << 52);
}
// x 2^e in at most three exact steps, each a product by a normal power of two; only the last
// can round, where x 2^e leaves the normal range.
double scaled(double x, int e) {
  while (e > 1000) {
    x *= twoTo(1000);
    e -= 1000;
  }
  while (e < -1000) {
    x *= twoTo(-1000);
    e += 1000;
  }
  return x * twoTo(e);
}

struct Settled {
  bool known;
  double value;
};

// ---------------------------------------------------------------------------------------------
// Unsigned integers and fixed-point numbers of a few 64-bit limbs, for the exact and the
// precise steps. Limb 0 is the lowest.

template <std::size_t L>
using Limbs = std::array<std::uint64_t, L>;

template <std::size_t L>
int compare(const Limbs<L>& a, const Limbs<L>& b) {
  for (std::size_t i = L; i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

template <std::size_t L>
Limbs<L> plus(const Limbs<L>& a, const Limbs<L>& b) {
  Limbs<L> r{};
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < L; ++i) {
    const Wide s = Wide{a[i]} + b[i] + carry;
    r[i] = static_cast<std::uint64_t>(s);
    carry = static_cast<std::uint64_t>(s >> 64);
  }
  return r;
}

// a - b, for a >= b.
template <std::size_t L>
Limbs<L> minus(const Limbs<L>& a, const Limbs<L>& b) {
  Limbs<L> r{};
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < L; ++i) {
    const Wide d = Wide{a[i]} - b[i] - borrow;
    r[i] = static_cast<std::uint64_t>(d);
    borrow = static_cast<std::uint64_t>(d >> 64) & 1;
  }
  return r;
}

// a m, for a product that fits.
template <std::size_t L>
Limbs<L> timesSmall(const Limbs<L>& a, std::uint64_t m) {
  Limbs<L> r{};
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < L; ++i) {
    const Wide p = Wide{a[i]} * m + carry;
    r[i] = static_cast<std::uint64_t>(p);
    carry = static_cast<std::uint64_t>(p >> 64);
  }
  return r;
}

// floor(a / d), d > 0.
template <std::size_t L>
Limbs<L> overSmall(const Limbs<L>& a, std::uint64_t d) {
  Limbs<L> r{};
  Wide rest = 0;
  for (std::size_t i = L; i-- > 0;) {
    const Wide cur = (rest << 64) | a[i];
    r[i] = static_cast<std::uint64_t>(cur / d);
    rest = cur % d;
  }
  return r;
}

// a 2^n, for n >= 0 and a result that fits.
template <std::size_t L>
Limbs<L> shiftedUp(const Limbs<L>& a, unsigned n) {
  Limbs<L> r{};
  const std::size_t whole = n / 64, part = n % 64;
  for (std::size_t i = L; i-- > whole;) {
    std::uint64_t v = a[i - whole] << part;
    if (part != 0 && i - whole > 0) v |= a[i - whole - 1] >> (64 - part);
    r[i] = v;
  }
  return r;
}

// floor(a 2^-n), for n >= 0.
template <std::size_t L>
Limbs<L> shiftedDown(const Limbs<L>& a, unsigned n) {
  Limbs<L> r{};
  const std::size_t whole = n / 64, part = n % 64;
  for (std::size_t i = 0; i + whole < L; ++i) {
    std::uint64_t v = a[i + whole] >> part;
    if (part != 0 && i + whole + 1 < L) v |= a[i + whole + 1] << (64 - part);
    r[i] = v;
  }
  return r;
}

// a b, for a product that fits in L limbs.
template <std::size_t L>
Limbs<L> times(const Limbs<L>& a, const Limbs<L>& b) {
  Limbs<L> r{};
  for (std::size_t i = 0; i < L; ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; i + j < L; ++j) {
      const Wide p = Wide{a[i]} * b[j] + r[i + j] + carry;
      r[i + j] = static_cast<std::uint64_t>(p);
      carry = static_cast<std::uint64_t>(p >> 64);
    }
  }
  return r;
}

// ---------------------------------------------------------------------------------------------
// T^1.5 and T^2.5 decided exactly.
//
// For a candidate c within one gap of X = sqrt(T^k), the double nearest X is c, a neighbour of
// c, or one of two at a tie. X is above the midpoint mu = c + gap / 2 exactly when T^k > mu^2,
// and equal to it when T^k = mu^2. T = M 2^a and mu = N 2^b with whole M < 2^53, N < 2^55,
// so the test compares N^2 2^(2b) with M^k 2^(k a): whole numbers once the smaller exponent is
// taken out. They lie within a factor of 4 of each other, so the shift is at most about
// 53 k - 2 * 53 + 4 bits and M^k at most 265 bits: six limbs hold either side. No rounding
// happens anywhere, so the answer holds for every T: ties, exact powers such as 256^1.5 and
// the rare candidate that lies a hair from a midpoint alike.

using Exact = Limbs<6>;

// sign(mu^2 - T^k) for mu = N 2^b and T = M 2^a.
int compareSquare(std::uint64_t N, int b, std::uint64_t M, int a, int k) {
  Exact left{};
  left[0] = N;
  left = times(left, left);
  Exact right{};
  right[0] = 1;
  for (int i = 0; i < k; ++i) right = timesSmall(right, M);
  const int shift = 2 * b - k * a;
  if (shift >= 0) {
    left = shiftedUp(left, static_cast<unsigned>(shift));
  } else {
    right = shiftedUp(right, static_cast<unsigned>(-shift));
  }
  return compare(left, right);
}

// The significand and the exponent of the lowest bit of a positive normal double.
struct Split {
  std::uint64_t significand;
  int exponent;
};
Split split(double x) {
  const std::uint64_t b = bitsOf(x) & ~kSignBit;
  if (b < kHidden) {
    // Subnormal: the significand moved up to 53 bits.
    Split s{b, -1074};
    while (s.significand < kHidden) {
      s.significand <<= 1;
      --s.exponent;
    }
    return s;
  }
  return {(b & kFractionBits) | kHidden, static_cast<int>(b >> 52) - 1075};
}

double evenOf(double a, double b) {
  return (bitsOf(a) & 1) == 0 ? a : b;
}

}  // namespace

double settleRootPower(double T, double c, int k) {
  const Split t = split(T);
  const Split v = split(c);
  const double next = fromBits(bitsOf(c) + 1);
  const double previous = fromBits(bitsOf(c) - 1);
  // The midpoint above: (2C + 1) 2^(b - 1).
  const int above =
      compareSquare(2 * v.significand + 1, v.exponent - 1, t.significand, t.exponent, k);
  if (above < 0) return next;
  if (above == 0) return evenOf(c, next);
  // The midpoint below; at a power of two the gap below is half the gap above.
  const bool powerOfTwo = v.significand == kHidden;
  const int below =
      powerOfTwo
          ? compareSquare(4 * v.significand - 1, v.exponent - 2, t.significand, t.exponent, k)
          : compareSquare(2 * v.significand - 1, v.exponent - 1, t.significand, t.exponent, k);
  if (below > 0) return previous;
  if (below == 0) return evenOf(previous, c);
  return c;
}

namespace {

// t^1.5 and t^2.5 for kFastPowersLow < t < kFastPowersHigh: the candidates, and the rare
// undecided one settled.
void rootPowersOf(double t, double& t15, double& t25) {
  double root = 0, square = 0;
  const auto kept = formCandidatesOf<OnePoint>(t, root, t15, square, t25);
  if (!kept[0]) t15 = settleRootPower(t, t15, kSettledCubes[0]);
  if (!kept[1]) t25 = settleRootPower(t, t25, kSettledCubes[1]);
}

}  // namespace

Powers powersOf(double T) {
  // sqrt(-0) is -0 and -0 + 0 is +0, as pow gives.
  Powers p{std::sqrt(T) + 0.0, 0, T * T, 0};
  // Every fluid's T.
  if (T > kFastPowersLow && T < kFastPowersHigh) {
    rootPowersOf(T, p.T15, p.T25);
    return p;
  }
  if (!(T > 0)) {
    // 0, a negative T or NaN.
    p.T15 = p.T25 = T == 0 ? 0.0 : std::numeric_limits<double>::quiet_NaN();
    return p;
  }
  if (T == std::numeric_limits<double>::infinity()) {
    p.T15 = p.T25 = T;
    return p;
  }
  // T = t 4^j with t in [1, 4), exactly; then T^1.5 = t^1.5 2^(3j) and T^2.5 = t^2.5 2^(5j).
  // A subnormal T is first brought into the normal range by 2^54.
  int j = 0;
  double t = T;
  if (t < 0x1p-1022) {
    t *= 0x1p54;
    j -= 27;
  }
  const int e = static_cast<int>(bitsOf(t) >> 52) - 1023;
  const int half = e >= 0 ? e / 2 : -((1 - e) / 2);  // floor(e / 2)
  t = scaled(t, -2 * half);
  j += half;
  double t15 = 0, t25 = 0;
  rootPowersOf(t, t15, t25);
  // t15 < 8 and t25 < 32: the first product stays normal, the second rounds at most once.
  // An exact power beyond the doubles is at least the midpoint below 2^1024 when its scaled
  // candidate is 2^1024, so the overflow to infinity is the correct rounding too.
  p.T15 = scaled(scaled(t15, 3 * j / 2), 3 * j - 3 * j / 2);
  p.T25 = scaled(scaled(t25, 5 * j / 2), 5 * j - 5 * j / 2);
  return p;
}

namespace {

// ---------------------------------------------------------------------------------------------
// The precise step: fixed-point numbers of L limbs, F = 64 (L - 1) bits below the point and
// 64 above. Every operation rounds down, by less than one unit 2^-F.

template <std::size_t L>
struct Fixed {
  static constexpr unsigned kFraction = 64 * (L - 1);
  Limbs<L> n{};
};

template <std::size_t L>
Fixed<L> wholeNumber(std::uint64_t v) {
  Fixed<L> f;
  f.n[L - 1] = v;
  return f;
}

template <std::size_t L>
Fixed<L> lnTwoFixed() {
  Fixed<L> f;
  for (std::size_t i = 0; i + 1 < L; ++i) f.n[L - 2 - i] = kLn2Limbs[i];
  return f;
}

template <std::size_t L>
Fixed<L> product(const Fixed<L>& a, const Fixed<L>& b) {
  // The full product has 2L limbs; its limbs L - 1 .. 2L - 2 are the fixed-point product.
  Limbs<2 * L> wa{}, wb{};
  for (std::size_t i = 0; i < L; ++i) {
    wa[i] = a.n[i];
    wb[i] = b.n[i];
  }
  const Limbs<2 * L> full = times(wa, wb);
  Fixed<L> r;
  for (std::size_t i = 0; i < L; ++i) r.n[i] = full[i + L - 1];
  return r;
}

// The double nearest f 2^e, half-way cases to even, for f > 0 and a result in the normal
// range.
template <std::size_t L>
double nearestOf(const Fixed<L>& f, int e) {
  int top = 64 * static_cast<int>(L) - 1;
  while (((f.n[static_cast<std::size_t>(top / 64)] >> (top % 64)) & 1) == 0) --top;
  // The 53 bits from the top one, the next bit, and whether any below it is set.
  const int low = top - 52;
  const auto bit = [&](int i) { return (f.n[static_cast<std::size_t>(i / 64)] >> (i % 64)) & 1; };
  std::uint64_t significand = 0;
  for (int i = top; i >= low; --i) significand = (significand << 1) | bit(i);
  const bool half = low > 0 && bit(low - 1);
  bool sticky = false;
  for (int i = low - 2; i >= 0 && !sticky; --i) sticky = bit(i);
  if (half && (sticky || (significand & 1))) ++significand;
  // significand < 2^54 and exact as a double; the scaling is by a power of two.
  return scaled(static_cast<double>(significand), low - static_cast<int>(Fixed<L>::kFraction) + e);
}

// Whether every value within `units` of f 2^e rounds to the same double, and that double.
template <std::size_t L>
Settled settledOf(const Fixed<L>& f, std::uint64_t units, int e) {
  Limbs<L> u{};
  u[0] = units;
  const double down = nearestOf(Fixed<L>{minus(f.n, u)}, e);
  const double up = nearestOf(Fixed<L>{plus(f.n, u)}, e);
  return {down == up, down};
}

// A logarithm in fixed point: its magnitude and its sign.
template <std::size_t L>
struct FixedLog {
  Fixed<L> magnitude;
  bool negative;
};

// ln x for a positive finite x.
//
// ln of the significand or of x itself, whichever lies in [1/2, 2), is 2 atanh(s) with
// s = (m - 1) / (m + 1) = p / q for whole p < q < 2^55 and s <= 1/3. Each term of
// 2 (s + s^3 / 3 + s^5 / 5 + ...) is formed from the last by * p / q twice, so every step is
// a product or a quotient by a whole number. A term's error obeys e' <= e / 9 + 4/3, so stays
// below 1.5 units; each added term brings at most 2.5 and the tail after the last term less
// than 2: with K <= F / 3 + 1 terms, the doubled sum is within 5 K + 4 units. ln 2, rounded
// down to F bits, is within one unit, |E| ln 2 within |E| <= 1126 units. So 2^11 units
// bound the whole for both sizes used, F = 192 and 448.
constexpr std::uint64_t kLnUnits = 1 << 11;
template <std::size_t L>
FixedLog<L> lnFixed(double x) {
  const Split v = split(x);
  // x = significand 2^exponent, the significand below 2^53.
  const int E = v.exponent + 52;
  std::uint64_t p = 0, q = 0;
  bool negative = false;
  int scale = 0;  // the multiple of ln 2 that is added
  if (E == -1 || E == 0) {
    // x in [1/2, 2): s = (x 2^53 - 2^53) / (x 2^53 + 2^53), whole numbers below 2^55.
    const std::uint64_t X = v.significand << (E + 1);
    const std::uint64_t one = std::uint64_t{1} << 53;
    negative = X < one;
    p = negative ? one - X : X - one;
    q = X + one;
  } else {
    p = v.significand - kHidden;
    q = v.significand + kHidden;
    scale = E;
  }
  Fixed<L> sum{};
  if (p != 0) {
    Fixed<L> term{overSmall(wholeNumber<L>(p).n, q)};
    for (std::uint64_t k = 1; term.n != Limbs<L>{}; k += 2) {
      sum.n = plus(sum.n, overSmall(term.n, k));
      term.n = overSmall(timesSmall(overSmall(timesSmall(term.n, p), q), p), q);
    }
    sum.n = plus(sum.n, sum.n);
  }
  FixedLog<L> r{sum, negative};
  if (scale > 0) {
    r.magnitude.n = plus(timesSmall(lnTwoFixed<L>().n, static_cast<std::uint64_t>(scale)), sum.n);
  } else if (scale < 0) {
    // |E| >= 2 and ln m < ln 2: the difference is at least ln 2.
    r.magnitude.n = minus(timesSmall(lnTwoFixed<L>().n, static_cast<std::uint64_t>(-scale)), sum.n);
    r.negative = true;
  }
  return r;
}

// exp(u) for 0 <= u < 1, and a bound on its relative error in units.
//
// exp(u) = exp(u / 256)^256. The Taylor terms of exp(u / 256) are formed one from the last,
// * u, then / (256 n), each within two units, and shrink by 2^-8 a step, so the sum of the
// about F / 8 terms, until one is 0, is within 2 F / 8 + 3 units. exp(u / 256) >= 1, so each
// of the eight squarings doubles the relative error and adds at most one unit:
// 2^8 (2 F / 8 + 3) + 2^8 units, below 2^15 for F <= 448.
template <std::size_t L>
Fixed<L> expFixed(const Fixed<L>& u) {
  Fixed<L> sum = wholeNumber<L>(1);
  Fixed<L> term = sum;
  for (std::uint64_t n = 1; term.n != Limbs<L>{}; ++n) {
    term.n = overSmall(product(term, u).n, 256 * n);
    sum.n = plus(sum.n, term.n);
  }
  for (int i = 0; i < 8; ++i) sum = product(sum, sum);
  return sum;
}
constexpr std::uint64_t kExpUnits = 1 << 15;

template <std::size_t L>
Settled lnPrecise(double x) {
  const FixedLog<L> r = lnFixed<L>(x);
  Settled s = settledOf(r.magnitude, kLnUnits, 0);
  if (r.negative) s.value = -s.value;
  return s;
}

// x^y = exp(y ln x) in fixed point, for x > 0 finite, |y| <= 2^40 and 2^-60 <= |y ln x| < 1000.
//
// w = y ln x: |y| = Y 2^c with Y < 2^53; ln x times Y is exact and below 2^63 (|ln x| < 745),
// the product by 2^c rounds down by a unit, so w is within |y| 2^11 + 1 units. With
// w = k ln 2 + r, 0 <= r < ln 2, exp(w) = 2^k exp(r); for w < 0,
// exp(w) = 2^-(k + 1) exp(ln 2 - r). k ln 2 is within k units, and each unit of error in the
// argument of exp is one unit of relative error in its value, which is below 2, so the value
// is within 2 (|y| 2^11 + k + 3 + kExpUnits) units.
template <std::size_t L>
Settled powPrecise(double x, double y) {
  const FixedLog<L> ln = lnFixed<L>(x);
  const Split c = split(magnitude(y));
  // c.exponent < 0 for |y| < 2^52.
  const Fixed<L> w{
      shiftedDown(timesSmall(ln.magnitude.n, c.significand), static_cast<unsigned>(-c.exponent))};
  const bool negative = ln.negative != (y < 0);
  const Fixed<L> ln2 = lnTwoFixed<L>();
  // k = floor(w / ln 2), from the whole part and then by exact comparisons.
  auto k = static_cast<std::uint64_t>(static_cast<double>(w.n[L - 1]) / kLn2[0]);
  while (k > 0 && compare(timesSmall(ln2.n, k), w.n) > 0) --k;
  while (compare(timesSmall(ln2.n, k + 1), w.n) <= 0) ++k;
  Fixed<L> r{minus(w.n, timesSmall(ln2.n, k))};
  int e = static_cast<int>(k);
  if (negative) {
    r.n = minus(ln2.n, r.n);
    e = -e - 1;
  }
  const std::uint64_t wUnits = (static_cast<std::uint64_t>(magnitude(y)) + 1) * kLnUnits + 1;
  const std::uint64_t units = 2 * (wUnits + k + 3 + kExpUnits);
  return settledOf(expFixed(r), units, e);
}

}  // namespace

double lnRounded(double x) {
  if (!(x > 0))
    return x == 0 ? -std::numeric_limits<double>::infinity()
                  : std::numeric_limits<double>::quiet_NaN();
  if (x == std::numeric_limits<double>::infinity()) return x;
  if (x == 1) return 0;
  const bool subnormal = x < 0x1p-1022;
  const auto f = bracketOf(lnFastOf<OnePoint>(subnormal ? x * 0x1p54 : x, subnormal ? -54 : 0));
  if (f.down == f.up) return f.down;
  // Lefevre and Muller's search of every double found none whose logarithm lies closer to a
  // midpoint than 2^-118 of its size; 2^11 units of 2^-192 are below 2^-180, and |ln x| is at
  // least 2^-53 for x != 1: the precise step settles every x. The finer one is never reached.
  const Settled precise = lnPrecise<4>(x);
  return precise.known ? precise.value : lnPrecise<8>(x).value;
}

double powRounded(double x, double y) {
  if (x == 1 || y == 0) return 1;
  if (!(x >= 0) || !(y - y == 0) || x == std::numeric_limits<double>::infinity()) {
    return std::numeric_limits<double>::quiet_NaN();  // x < 0, NaN or infinite, y not finite
  }
  if (x == 0) return y > 0 ? 0.0 : std::numeric_limits<double>::quiet_NaN();
  const bool subnormal = x < 0x1p-1022;
  const double xn = subnormal ? x * 0x1p54 : x;
  const double lower = subnormal ? -54 : 0;
  const auto ln = lnFastOf<OnePoint>(xn, lower);
  const double w = y * ln.hi;
  // |y ln x| < 2^-60: x^y lies within 2^-59 of 1, nearer to 1 than to either neighbour.
  if (magnitude(w) < 0x1p-60) return 1;
  if (w > 709.79) return std::numeric_limits<double>::infinity();
  if (w < -1000) return 0;
  const auto f = powFastOf<OnePoint>(ln, y);
  if (w >= -650 && w <= 708) {
    const auto b = bracketOf(f);
    if (b.down == b.up) return b.down;
  }
  // Beyond 2^40 the precise step's product would not fit: no number rather than a guess.
  if (magnitude(y) > 0x1p40) return std::numeric_limits<double>::quiet_NaN();
  const Settled precise = powPrecise<4>(x, y);
  if (precise.known) return precise.value;
  return powPrecise<8>(x, y).value;
}

double powerOfTen(int e) {
  if (e < kTenLowest) return 0;
  if (e > kTenHighest) return std::numeric_limits<double>::infinity();
  return kTens[static_cast<std::size_t>(e - kTenLowest)];
}

double lnTen() {
  return kLn10;
}

}  // namespace calvoro
