#pragma once

// The results panel: the window's calculation, whose fluid routines end in kasagutan.

#include "calc/calc_state.h"

namespace calvoro {

class WindowCalculation final : public Calculation {
 public:
  using Calculation::Calculation;

 private:
  // Formats each property of the record with simplify and writes it into its result box.
  void kasagutan() override;
};

}  // namespace calvoro
