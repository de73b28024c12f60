/*
 * One press is handled from box texts to a fluid routine: the old properties are cleared, the
 * temperature becomes T and its powers, and the first matching row's routine runs.
 */
#include <cmath>
#include <optional>
#include <string>

#include "calc/calc_state.h"
#include "calc/evaluate.h"
#include "calc/fluids.h"
#include "calc/temperature_text.h"
#include "calc/temperature_units.h"

namespace calvoro {

void Calculation::Command1_Click() {
  CalcState& s = record();
  // In the catalogue's order.
  for (const PropertyRow& p : kProperties) s[p.field] = 0;

  const std::optional<double> v = readTemperature(window().text(InputBox::Text1));
  if (!v) {
    window().showInformation(std::string(kNotANumberMessage));
    // The properties are already 0 here, while T and its powers keep their values from the last
    // readable temperature.
    return;
  }

  s[Field::T] = toKelvin(*v, unitOf(window().text(InputBox::Combo1)));
  formPowers(s);

  const std::string fluid = window().text(InputBox::Combo2);
  for (const FluidEntry* entry : kFluidTable) {
    if (entry->inWindow() && entry->text == fluid) {
      (this->*entry->routine)();
      return;
    }
  }
}

}  // namespace calvoro
