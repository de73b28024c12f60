#pragma once

#include <array>

#include "calc/calc_state.h"

// Which property each result box shows, in the order kasagutan fills them: density in Text3,
// the expansion coefficient in Text10.
struct PanelRow {
  ResultBox box;
  double CalcState::*field;
};

inline constexpr std::array<PanelRow, 8> kPanel = {{
    {ResultBox::Text3, &CalcState::rho},
    {ResultBox::Text4, &CalcState::mu},
    {ResultBox::Text5, &CalcState::nu},
    {ResultBox::Text6, &CalcState::cp},
    {ResultBox::Text7, &CalcState::k},
    {ResultBox::Text8, &CalcState::Pr},
    {ResultBox::Text9, &CalcState::alpha},
    {ResultBox::Text10, &CalcState::beta},
}};
