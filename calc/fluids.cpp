/*
 * Gives the window's routines and the callers without a window one shared path through the
 * catalogue. Each routine hands its own row to evaluate, which checks T, then either shows the
 * refusal or fills the working record and calls kasagutan. The free functions offer the same
 * check, evaluation and message for any row.
 */
#include "calc/fluids.h"

#include <string>

#include "calc/decimal.h"
#include "calc/fluid_rows.h"
#include "calc/frame.h"

namespace calvoro {

using namespace rows;

// The catalogue's one list of its rows: the order of the window's list and dispatch.
const std::span<const FluidEntry* const> kFluidTable = kRows;

void Calculation::air() {
  evaluate(kAir);
}
void Calculation::Water() {
  evaluate(kWater);
}
void Calculation::CO2() {
  evaluate(kCO2);
}
void Calculation::AR() {
  evaluate(kArgon);
}
void Calculation::HE() {
  evaluate(kHelium);
}
void Calculation::N2() {
  evaluate(kNitrogen);
}
void Calculation::Glycol() {
  evaluate(kGlycol);
}
void Calculation::Glycol50p() {
  evaluate(kGlycol50);
}
void Calculation::Glycol30p() {
  evaluate(kGlycol30);
}

bool accepts(const FluidEntry& fluid, double T) {
  return inside(fluid, T);
}

// Does not check T: call accepts first, because the powers inside the frame rely on T lying in the
// fluid's interval.
void evaluateProperties(const FluidEntry& fluid, Numbers& s) {
  frame(fluid, s);
}

std::string outOfRangeMessage(std::string_view lowText, std::string_view highText) {
  // "betwen" is the message's own spelling, kept as it stands: do not correct it.
  std::string message = "Value is out of range. Should be betwen ";
  message += lowText;
  message += "K and ";
  message += highText;
  message += "K.";
  return message;
}

std::string outOfRangeMessage(const FluidEntry& fluid) {
  return outOfRangeMessage(fluid.lowText, fluid.highText);
}

std::string refusalMessage(const FluidEntry& fluid, double v, std::string_view unitText,
                           std::string_view where) {
  // The interval stays in kelvin whatever unit v is in. No blank is put before `where`, so a
  // caller that passes one begins it with its own.
  return outOfRangeMessage(fluid) + " Refused: " + shortestText(v) + " " + std::string(unitText) +
         std::string(where) + ".";
}

// The interval's texts are stored before the check, so they are the new fluid's even after a
// refusal, while the properties in the record stay as they were.
void Calculation::evaluate(const FluidEntry& fluid) {
  CalcState& s = record();
  s.lowText = fluid.lowText;
  s.highText = fluid.highText;
  if (!accepts(fluid, s[Field::T])) {
    window().showInformation(outOfRangeMessage(s.lowText, s.highText));
    return;
  }
  evaluateProperties(fluid, s);
  kasagutan();
}

}  // namespace calvoro
