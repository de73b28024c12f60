#include "present/results_panel.h"

#include "present/simplify.h"

void Calculation::kasagutan() {
  // Each box is written before the next value is formatted.
  for (const auto& [box, field] : kPanel) window_.setText(box, simplify(state_, state_.*field));
}
