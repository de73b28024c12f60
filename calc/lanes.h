#pragma once

// Several points at once, for the bulk loops that run on the CPU's vector units: eight on
// AVX-512, four on AVX2, the width of one register of each. A LanesOf<N> value holds one
// double per point, and every operator on it is the double operator of each point: one IEEE
// rounding per operation, in the written order, as for a single point. So the same
// expression gives the same doubles on one point and on N.

#include <cstddef>
#include <cstdint>

#include "calc/calc_state.h"

namespace calvoro {

// The vector types of N lanes: the doubles, their bits, and what a comparison of two gives
// (all ones in a point's lane where it holds). Named here and not in an alias template, whose
// vector_size GCC drops.
template <std::size_t N>
struct LaneTypes;
template <>
struct LaneTypes<4> {
  using Values = double __attribute__((vector_size(4 * sizeof(double))));
  using Bits = std::uint64_t __attribute__((vector_size(4 * sizeof(double))));
  using Mask = std::int64_t __attribute__((vector_size(4 * sizeof(double))));
};
template <>
struct LaneTypes<8> {
  using Values = double __attribute__((vector_size(8 * sizeof(double))));
  using Bits = std::uint64_t __attribute__((vector_size(8 * sizeof(double))));
  using Mask = std::int64_t __attribute__((vector_size(8 * sizeof(double))));
};

template <std::size_t N>
using LanesOf = typename LaneTypes<N>::Values;
template <std::size_t N>
using LaneBitsOf = typename LaneTypes<N>::Bits;
template <std::size_t N>
using LaneMaskOf = typename LaneTypes<N>::Mask;

// The working record's numbers, for N points: the same fields, a lane of each per point.
template <std::size_t N>
using LaneStateOf = NumbersOf<LanesOf<N>>;

}  // namespace calvoro
