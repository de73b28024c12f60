#pragma once

// The fluid table: for each fluid the text that selects it, its routine, its open temperature
// interval and the correlations that the shared evaluation frame runs.

#include <array>
#include <string_view>

#include "calc/calc_state.h"

namespace calvoro {

// A closed form over the fields of the working record.
using Correlation = double (*)(const CalcState&);

struct Correlations {
  Correlation rho;
  Correlation mu;
  bool muIsCubeRoot;  // the series gives the cube root of mu; the frame cubes it
  Correlation cp;
  Correlation k;
  Correlation alpha;  // argon, helium and nitrogen; nullptr takes the frame's nu / Pr
  Correlation beta;   // the liquids, from their density series; nullptr takes 1 / T
};

struct FluidEntry {
  std::string_view text;  // compared whole, exactly, case-sensitively
  void (Calculation::*routine)();
  double low;  // kelvin, both ends excluded
  double high;
  std::string_view lowText;
  std::string_view highText;
  Correlations correlations;
};

// In the order of the dispatch: the first equal text wins.
extern const std::array<const FluidEntry*, 9> kFluidTable;

}  // namespace calvoro
