#pragma once

// The shared evaluation frame, and what it and the correlations need: one body for the
// window's press and for each fluid's bulk loops (calc/bulk_loops.cpp), where it is inlined with
// the fluid's correlations as constants, on one record or on N points in a LaneStateOf<N>.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "calc/fluids.h"
#include "calc/rounded.h"

namespace calvoro {

#if CALVORO_VECTOR_UNITS
// x^y on the lanes of each vector unit, from and into arrays: not inlined, each built for its
// unit, so that a correlation that calls it stays small enough to be inlined into its loops.
void powerOnLanes(const double (&x)[4], double y, double (&out)[4]);
void powerOnLanes(const double (&x)[8], double y, double (&out)[8]);
#endif

// x^y, correctly rounded (calc/rounded.h), on one point or on each of several. On several the
// first step runs in the lanes, and only a lane it leaves undecided, about one in 2^18 for
// helium's T, takes the one-point routine. The fluid's interval holds x, so x is normal and
// y ln x inside the first step's range.
[[gnu::always_inline]] inline double powerOf(double x, double y) {
  return powRounded(x, y);
}
template <typename Values>
[[gnu::always_inline]] inline Values powerOf(Values x, double y) {
  double in[sizeof x / sizeof y], out[sizeof x / sizeof y];
  std::memcpy(in, &x, sizeof x);
  powerOnLanes(in, y, out);
  std::memcpy(&x, out, sizeof x);
  return x;
}

// Whether a comparison holds at every point: for one point, the comparison itself.
[[gnu::always_inline]] inline bool everyLane(bool holds) {
  return holds;
}
// For several, a fold of the lanes, which GCC turns into a few vector ANDs.
template <typename Mask>
[[gnu::always_inline]] inline bool everyLane(Mask holds) {
  std::int64_t all = -1;
  for (std::size_t i = 0; i < sizeof holds / sizeof all; ++i) all &= holds[i];
  return all != 0;
}

// Whether every point of T lies inside the open interval, both ends excluded. A T that is not
// a number is outside. Each end's comparison is folded alone: GCC rebuilds the AND of two
// vector comparisons lane by lane in a loop for AVX-512, as the comment on isRoundedOf says.
template <typename Value>
[[gnu::always_inline]] inline bool inside(const FluidEntry& fluid, Value T) {
  return everyLane(T > fluid.low) && everyLane(T < fluid.high);
}

// The frame: the fluid's correlations, and the properties derived from them, in the order
// each reads the ones before.
template <typename Value>
[[gnu::always_inline]] inline void frame(const FluidEntry& fluid, NumbersOf<Value>& s) {
  using enum Field;
  const Correlations& c = fluid.correlations;
  s[rho] = c.rho(s);
  s[mu] = c.mu(s);
  // Cubed by two products, (mu * mu) * mu: each one IEEE rounding, the same everywhere.
  if (c.muIsCubeRoot) s[mu] = s[mu] * s[mu] * s[mu];
  s[nu] = s[mu] / s[rho];
  s[cp] = c.cp(s);
  s[k] = c.k(s);
  s[Pr] = (s[mu] * s[cp]) / s[k];
  s[alpha] = c.alpha ? c.alpha(s) : s[nu] / s[Pr];
  s[beta] = c.beta ? c.beta(s) : 1 / s[T];
}

}  // namespace calvoro
