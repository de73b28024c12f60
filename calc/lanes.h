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

// The working record's numbers, for N points.
template <std::size_t N>
struct LaneStateOf {
  LanesOf<N> T, T05, T15, T2, T25;
  LanesOf<N> rho, mu, nu, cp, k, Pr, alpha, beta;
};

// The LaneStateOf<N> field that holds a record field, for the record's numbers only.
template <std::size_t N>
inline LanesOf<N> LaneStateOf<N>::*laneField(double CalcState::*field) {
  using State = LaneStateOf<N>;
  static constexpr struct {
    double CalcState::*record;
    LanesOf<N> State::*lanes;
  } kFields[] = {
      {&CalcState::T, &State::T},       {&CalcState::T05, &State::T05},
      {&CalcState::T15, &State::T15},   {&CalcState::T2, &State::T2},
      {&CalcState::T25, &State::T25},   {&CalcState::rho, &State::rho},
      {&CalcState::mu, &State::mu},     {&CalcState::nu, &State::nu},
      {&CalcState::cp, &State::cp},     {&CalcState::k, &State::k},
      {&CalcState::Pr, &State::Pr},     {&CalcState::alpha, &State::alpha},
      {&CalcState::beta, &State::beta},
  };
  for (const auto& f : kFields) {
    if (f.record == field) return f.lanes;
  }
  return nullptr;
}

}  // namespace calvoro
