#pragma once

// Eight points at once, for the bulk loops that run on the CPU's vector units. A Lanes value
// holds one double per point, and every operator on it is the double operator of each point:
// one IEEE rounding per operation, in the written order, as for a single point. So the same
// expression gives the same doubles on one point and on eight.

#include <cstddef>
#include <cstdint>

#include "calc/calc_state.h"

namespace calvoro {

inline constexpr std::size_t kLanes = 8;

using Lanes = double __attribute__((vector_size(kLanes * sizeof(double))));
using LaneBits = std::uint64_t __attribute__((vector_size(kLanes * sizeof(double))));
// What a comparison of two Lanes gives: all ones in a point's lane where it holds.
using LaneMask = std::int64_t __attribute__((vector_size(kLanes * sizeof(double))));

// The working record's numbers, for eight points.
struct LaneState {
  Lanes T, T05, T15, T2, T25;
  Lanes rho, mu, nu, cp, k, Pr, alpha, beta;
};

// The LaneState field that holds a record field, for the record's numbers only.
inline Lanes LaneState::*laneField(double CalcState::*field) {
  constexpr struct {
    double CalcState::*record;
    Lanes LaneState::*lanes;
  } kFields[] = {
      {&CalcState::T, &LaneState::T},       {&CalcState::T05, &LaneState::T05},
      {&CalcState::T15, &LaneState::T15},   {&CalcState::T2, &LaneState::T2},
      {&CalcState::T25, &LaneState::T25},   {&CalcState::rho, &LaneState::rho},
      {&CalcState::mu, &LaneState::mu},     {&CalcState::nu, &LaneState::nu},
      {&CalcState::cp, &LaneState::cp},     {&CalcState::k, &LaneState::k},
      {&CalcState::Pr, &LaneState::Pr},     {&CalcState::alpha, &LaneState::alpha},
      {&CalcState::beta, &LaneState::beta},
  };
  for (const auto& f : kFields) {
    if (f.record == field) return f.lanes;
  }
  return nullptr;
}

}  // namespace calvoro
