#pragma once

#include <array>
#include <string>
#include <string_view>

#include "calc/calc_state.h"
#include "calc/evaluate.h"

namespace calvoro {

// Which property each result box shows, in the order kasagutan fills them: density in Text3,
// the expansion coefficient in Text10. Every front end names the properties from this table:
// the table program's headings, the Python module's attributes and its plots' axes.
struct PanelRow {
  ResultBox box;
  double CalcState::*field;
  std::string_view name;    // the record's field: a table heading, a JSON key, an attribute
  std::string_view unit;    // the SI unit in plain ASCII, for table headings
  std::string_view title;   // what a plot's axis calls it, with its symbol
  std::string_view symbol;  // as typeset, in UTF-8
  std::string_view typesetUnit;
};

inline constexpr std::array<PanelRow, 8> kPanel = {{
    {ResultBox::Text3, &CalcState::rho, "rho", "kg/m^3", "Density", "ρ", "kg/m³"},
    {ResultBox::Text4, &CalcState::mu, "mu", "kg/(m*s)", "Dynamic viscosity", "μ", "kg/(m·s)"},
    {ResultBox::Text5, &CalcState::nu, "nu", "m^2/s", "Kinematic viscosity", "ν", "m²/s"},
    {ResultBox::Text6, &CalcState::cp, "cp", "J/(kg*K)", "Specific heat", "cₚ", "J/(kg·K)"},
    {ResultBox::Text7, &CalcState::k, "k", "W/(m*K)", "Thermal conductivity", "k", "W/(m·K)"},
    {ResultBox::Text8, &CalcState::Pr, "Pr", "1", "Prandtl number", "Pr", "1"},
    {ResultBox::Text9, &CalcState::alpha, "alpha", "m^2/s", "Thermal diffusivity", "α", "m²/s"},
    {ResultBox::Text10, &CalcState::beta, "beta", "1/K", "Thermal expansion coefficient", "β",
     "1/K"},
}};

// The columns of a table: the fluid, the temperature as given, T in kelvin, then the eight
// properties, each with its SI unit, or with the units of `columnUnits` for T and the eight in
// order. No heading depends on the unit the temperatures are given in.
std::array<std::string, 11> tableHeadings();
std::array<std::string, 11> tableHeadings(const std::array<std::string_view, 9>& columnUnits);

// Where evaluateMany writes T and the eight properties, in the panel's order, of the points
// whose values go to `into[0]` (T) .. `into[8]`.
std::array<Column, 9> panelColumns(const std::array<double*, 9>& into);

// How a temperature unit is written after a number: "°C", "°F", "K", "°R".
std::string_view temperatureSymbol(std::string_view unitText);

}  // namespace calvoro
