#pragma once

// The working record and the calculation that works on it.
//
// The window (ui/form1.h) owns one Calculation, which owns the one CalcState and talks back to
// the window only through WindowOps. A press of Compute runs Command1_Click (calc/compute.cpp):
// it clears the properties, reads the temperature, converts it to kelvin with its powers and
// calls the routine of the fluid whose text matches. The routine (calc/fluids.cpp) tests its
// open interval, then either shows the out-of-range message or evaluates the eight properties
// and calls kasagutan (present/results_panel.cpp), which formats each with simplify
// (present/simplify.h) and writes it into its result box.
//
// Every procedure reads and writes the record in place; only simplify takes a value and
// returns a text. The formatter's texts are held in place, so that formatting allocates
// nothing.

#include <string>

#include "calc/window_ops.h"
#include "present/short_text.h"

namespace calvoro {

struct CalcState {
  ShortText mantissaText;  // the formatter's working texts
  ShortText exponentText;
  double T = 0;          // kelvin
  std::string highText;  // the bounds of the last fluid routine that ran
  std::string lowText;
  double rho = 0;    // density, kg/m^3
  double mu = 0;     // dynamic viscosity, kg/(m s)
  double nu = 0;     // kinematic viscosity, m^2/s
  double cp = 0;     // specific heat, J/(kg K)
  double k = 0;      // thermal conductivity, W/(m K)
  double Pr = 0;     // Prandtl number
  double alpha = 0;  // thermal diffusivity, m^2/s
  double beta = 0;   // thermal expansion coefficient, 1/K
  double T05 = 0;    // powers of T, formed once per command
  double T15 = 0;
  double T2 = 0;
  double T25 = 0;
};

struct FluidEntry;

class Calculation {
 public:
  explicit Calculation(WindowOps& window) : window_(window) {}
  Calculation(const Calculation&) = delete;
  Calculation& operator=(const Calculation&) = delete;

  // The compute command: one press of Compute.
  void Command1_Click();

  // The fluid routines, each one instance of the shared evaluation frame.
  void air();
  void Water();
  void CO2();
  void AR();
  void HE();
  void N2();
  void Glycol();
  void Glycol50p();
  void Glycol30p();

  const CalcState& state() const { return state_; }

 private:
  void evaluate(const FluidEntry& fluid);
  void kasagutan();

  CalcState state_;
  WindowOps& window_;
};

}  // namespace calvoro
