#pragma once

// The columns of calvoro-table, and of every table the other front ends write as it does.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "calc/properties.h"

namespace calvoro {

// The columns of a table: the fluid, the temperature as given, T in kelvin, then every
// property of the catalogue, in its order.
inline constexpr std::size_t kTableColumns = 3 + kProperties.size();

// The columns' keys, as --columns and JSON name them: fluid, T, T_K, then the properties'.
inline constexpr auto kColumnKeys = [] {
  std::array<std::string_view, kTableColumns> keys{"fluid", "T", "T_K"};
  for (std::size_t i = 0; i < kProperties.size(); ++i) keys[3 + i] = kProperties[i].key;
  return keys;
}();

// The columns a table has unless it is told otherwise: the first three, and the properties
// that the catalogue makes default columns.
std::vector<std::size_t> defaultColumns();

// Each column's heading, with its SI unit, or with the units of `columnUnits` for T and the
// properties in order. No heading depends on the unit the temperatures are given in.
std::array<std::string, kTableColumns> tableHeadings();
std::array<std::string, kTableColumns> tableHeadings(
    const std::array<std::string_view, kQuantities>& columnUnits);

}  // namespace calvoro
