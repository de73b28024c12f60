#pragma once

// The fluid catalogue: for each fluid the name a script types, the text that selects it in
// the window, its routine there (or none, for a fluid the window does not list), its open
// temperature interval and the correlations that the shared evaluation frame runs. Every list
// of fluids that a user reads, and every count of them, is taken from here.

#include <span>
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
  std::string_view shortName;      // what a script types: "glycol50"
  std::string_view text;           // the window's text, compared whole, exactly, case-sensitively
  void (Calculation::*routine)();  // nullptr: the window does not list the fluid
  double low;                      // kelvin, both ends excluded
  double high;
  std::string_view lowText;
  std::string_view highText;
  Correlations correlations;

  constexpr bool inWindow() const { return routine != nullptr; }
};

// Every fluid. The rows the window lists are its list and its dispatch, in this order: the
// first equal text wins. The table program and the module take every row.
extern const std::span<const FluidEntry* const> kFluidTable;

}  // namespace calvoro
