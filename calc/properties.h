#pragma once

// The property catalogue: for each property the record's field that holds it, the names
// and unit by which every front end shows it, the units the output presets write it in, and
// the result box where the window shows it. The working record, the window's panel, the bulk
// loops, the table program's columns, the module's attributes and the plots' axes are all
// taken from here, and every count of properties with them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "calc/window_ops.h"

namespace calvoro {

// The numbers of the working record, in its order: the temperature in kelvin, the powers the
// correlations read, then the properties in kProperties' order. The record is an array indexed
// by these, on one point or on the lanes of several.
enum class Field : std::uint8_t {
  T,
  T05,
  T15,
  T2,
  T25,
  rho,
  mu,
  nu,
  cp,
  k,
  Pr,
  alpha,
  beta,
};

constexpr std::size_t indexOf(Field f) {
  return static_cast<std::size_t>(f);
}

// The first property's field: T and its four powers come before.
inline constexpr std::size_t kFirstProperty = indexOf(Field::rho);

// The units a property is written in by the output presets; an empty text keeps SI. No default:
// a property that says nothing of them does not compile.
struct PresetUnits {
  constexpr PresetUnits(std::string_view engineering, std::string_view us)
      : engineering(engineering), us(us) {}
  std::string_view engineering;
  std::string_view us;
};

struct PropertyRow {
  Field field;              // where the record holds it
  std::string_view key;     // a table heading, a JSON key, an attribute
  std::string_view name;    // what a plot's axis and a help text call it
  std::string_view symbol;  // as typeset, in UTF-8
  std::string_view unit;    // the SI unit in plain ASCII, as UDUNITS-2 reads it
  PresetUnits presets;
  std::optional<ResultBox> box;  // where the window shows it; none for the other front ends' own
  bool defaultColumn;            // a table has its column unless --columns says otherwise
};

// In the order the properties travel: the window's boxes, a table's columns. Each row: field,
// key, name, symbol, SI unit, {engineering, us} units, result box, default column.
// clang-format off
inline constexpr auto kProperties = std::to_array<PropertyRow>({
    {Field::rho,   "rho",   "Density",                       "ρ",  "kg/m^3",   {"",          "lb/ft^3"},         ResultBox::Text3,  true},
    {Field::mu,    "mu",    "Dynamic viscosity",             "μ",  "kg/(m*s)", {"mPa*s",     "lb/(ft*h)"},       ResultBox::Text4,  true},
    {Field::nu,    "nu",    "Kinematic viscosity",           "ν",  "m^2/s",    {"mm^2/s",    "ft^2/h"},          ResultBox::Text5,  true},
    {Field::cp,    "cp",    "Specific heat",                 "cₚ", "J/(kg*K)", {"kJ/(kg*K)", "Btu/(lb*degF)"},   ResultBox::Text6,  true},
    {Field::k,     "k",     "Thermal conductivity",          "k",  "W/(m*K)",  {"W/(m*K)",   "Btu/(h*ft*degF)"}, ResultBox::Text7,  true},
    {Field::Pr,    "Pr",    "Prandtl number",                "Pr", "1",        {"",          ""},                ResultBox::Text8,  true},
    {Field::alpha, "alpha", "Thermal diffusivity",           "α",  "m^2/s",    {"mm^2/s",    "ft^2/h"},          ResultBox::Text9,  true},
    {Field::beta,  "beta",  "Thermal expansion coefficient", "β",  "1/K",      {"1/K",       "1/degF"},          ResultBox::Text10, true},
});
// clang-format on

// The record's numbers: T, its powers and every property.
inline constexpr std::size_t kFields = kFirstProperty + kProperties.size();

// Each row's field is the next after the one before, so that a property added to the catalogue
// is a field of the record, on one point and on the lanes.
static_assert([] {
  for (std::size_t i = 0; i < kProperties.size(); ++i) {
    if (indexOf(kProperties[i].field) != kFirstProperty + i) return false;
  }
  return true;
}());

// The quantities a front end computes and converts: T in kelvin, then every property.
inline constexpr std::size_t kQuantities = 1 + kProperties.size();

// The record's field of quantity i.
constexpr Field quantityField(std::size_t i) {
  return i == 0 ? Field::T : kProperties[i - 1].field;
}

// "T", then the properties' keys.
constexpr std::string_view quantityName(std::size_t i) {
  return i == 0 ? std::string_view("T") : kProperties[i - 1].key;
}

// The quantity's SI unit: "K" for T.
constexpr std::string_view quantityUnit(std::size_t i) {
  return i == 0 ? std::string_view("K") : kProperties[i - 1].unit;
}

// The units the presets write the quantity in: those of the window's unit list for T.
constexpr PresetUnits quantityPresets(std::size_t i) {
  return i == 0 ? PresetUnits("degC", "degF") : kProperties[i - 1].presets;
}

}  // namespace calvoro
