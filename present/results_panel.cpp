#include "present/results_panel.h"

#include "present/simplify.h"

namespace calvoro {

void WindowCalculation::kasagutan() {
  CalcState& s = record();
  // Each box is written before the next value is formatted.
  for (const PropertyRow& row : kProperties) {
    if (row.box) window().setText(*row.box, simplify(s, s[row.field]));
  }
}

}  // namespace calvoro
