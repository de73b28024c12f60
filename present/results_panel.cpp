#include <utility>

#include "calc/calc_state.h"
#include "present/simplify.h"

namespace {

// Which property each result box shows, in the order they are filled.
constexpr std::pair<ResultBox, double CalcState::*> kPanel[] = {
    {ResultBox::Text3, &CalcState::rho},   {ResultBox::Text4, &CalcState::mu},
    {ResultBox::Text5, &CalcState::nu},    {ResultBox::Text6, &CalcState::cp},
    {ResultBox::Text7, &CalcState::k},     {ResultBox::Text8, &CalcState::Pr},
    {ResultBox::Text9, &CalcState::alpha}, {ResultBox::Text10, &CalcState::beta},
};

}  // namespace

void Calculation::kasagutan() {
  // Each box is written before the next value is formatted.
  for (const auto& [box, field] : kPanel) window_.setText(box, simplify(state_, state_.*field));
}
