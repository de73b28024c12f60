#pragma once

// The property catalogue: for each property the record's field that holds it, the names
// and unit by which every front end shows it, and the result box where the window shows it.
// The window's panel, the table program's columns, the module's attributes and the plots'
// axes are all taken from here, and every count of properties with them.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "calc/calc_state.h"

namespace calvoro {

struct PropertyRow {
  std::string_view key;     // the record's field: a table heading, a JSON key, an attribute
  std::string_view name;    // what a plot's axis and a help text call it
  std::string_view symbol;  // as typeset, in UTF-8
  std::string_view unit;    // the SI unit in plain ASCII, as UDUNITS-2 reads it
  double CalcState::*field;
  std::optional<ResultBox> box;  // where the window shows it; none for the other front ends' own
  bool defaultColumn;            // a table has its column unless --columns says otherwise
};

// In the order the properties travel: the window's boxes, a table's columns.
inline constexpr auto kProperties = std::to_array<PropertyRow>({
    {"rho", "Density", "ρ", "kg/m^3", &CalcState::rho, ResultBox::Text3, true},
    {"mu", "Dynamic viscosity", "μ", "kg/(m*s)", &CalcState::mu, ResultBox::Text4, true},
    {"nu", "Kinematic viscosity", "ν", "m^2/s", &CalcState::nu, ResultBox::Text5, true},
    {"cp", "Specific heat", "cₚ", "J/(kg*K)", &CalcState::cp, ResultBox::Text6, true},
    {"k", "Thermal conductivity", "k", "W/(m*K)", &CalcState::k, ResultBox::Text7, true},
    {"Pr", "Prandtl number", "Pr", "1", &CalcState::Pr, ResultBox::Text8, true},
    {"alpha", "Thermal diffusivity", "α", "m^2/s", &CalcState::alpha, ResultBox::Text9, true},
    {"beta", "Thermal expansion coefficient", "β", "1/K", &CalcState::beta, ResultBox::Text10,
     true},
});

// The quantities a front end computes and converts: T in kelvin, then every property.
inline constexpr std::size_t kQuantities = 1 + kProperties.size();

// "T", then the properties' keys.
constexpr std::string_view quantityName(std::size_t i) {
  return i == 0 ? std::string_view("T") : kProperties[i - 1].key;
}

// The quantity's SI unit: "K" for T.
constexpr std::string_view quantityUnit(std::size_t i) {
  return i == 0 ? std::string_view("K") : kProperties[i - 1].unit;
}

}  // namespace calvoro
