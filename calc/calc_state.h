#pragma once

// The working record and the calculation that works on it.
//
// The window (ui/form1.h) owns one Calculation, which owns the one CalcState and talks back to
// the window only through WindowOps. A press of Compute runs Command1_Click (calc/compute.cpp):
// it clears the properties, reads the temperature, converts it to kelvin with its powers and
// calls the routine of the fluid whose text matches. The routine (calc/fluids.cpp) tests its
// open interval, then either shows the out-of-range message or evaluates the properties and
// calls kasagutan, the results panel (present/results_panel.h), which formats each with
// simplify (present/simplify.h) and writes it into its result box.
//
// Every procedure reads and writes the record in place; only simplify takes a value and
// returns a text. The formatter's texts are held in place, so that formatting allocates
// nothing.

#include <array>
#include <string>

#include "calc/properties.h"
#include "calc/short_text.h"
#include "calc/window_ops.h"

namespace calvoro {

// The record's numbers, indexed by Field: on one point (double), or on several (LanesOf<N>,
// calc/lanes.h) in the bulk loops. Left as they are on construction, so that a block of them
// costs nothing to set up; the window's record sets them to 0.
template <typename Value>
struct NumbersOf {
  std::array<Value, kFields> fields;

  Value& operator[](Field f) { return fields[indexOf(f)]; }
  const Value& operator[](Field f) const { return fields[indexOf(f)]; }
};

using Numbers = NumbersOf<double>;

struct CalcState : Numbers {
  CalcState() : Numbers() {}  // every number 0

  ShortText mantissaText;  // the formatter's working texts
  ShortText exponentText;
  std::string highText;  // the bounds of the last fluid routine that ran
  std::string lowText;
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

 protected:
  ~Calculation() = default;

  // The results panel, called once a fluid routine has stored every property: it formats them
  // into the result boxes. The formatting is not the calculation's: present/ gives it.
  virtual void kasagutan() = 0;

  CalcState& record() { return state_; }
  WindowOps& window() { return window_; }

 private:
  void evaluate(const FluidEntry& fluid);

  CalcState state_;
  WindowOps& window_;
};

}  // namespace calvoro
