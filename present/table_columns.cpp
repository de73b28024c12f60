/*
 * Picks a table's default columns and builds its headings, both on one layout: fluid, the
 * temperature as given and T fill columns 0 to 2, and property i of the catalogue stands at column
 * 3 + i.
 */
#include "present/table_columns.h"

namespace calvoro {

std::vector<std::size_t> defaultColumns() {
  std::vector<std::size_t> columns = {0, 1, 2};
  for (std::size_t i = 0; i < kProperties.size(); ++i) {
    if (kProperties[i].defaultColumn) columns.push_back(3 + i);
  }
  return columns;
}

std::array<std::string, kTableColumns> tableHeadings() {
  std::array<std::string_view, kQuantities> si;
  for (std::size_t i = 0; i < kQuantities; ++i) si[i] = quantityUnit(i);
  return tableHeadings(si);
}

std::array<std::string, kTableColumns> tableHeadings(
    const std::array<std::string_view, kQuantities>& columnUnits) {
  std::array<std::string, kTableColumns> headings;
  headings[0] = "fluid";
  headings[1] = "T given";
  headings[2] = "T (" + std::string(columnUnits[0]) + ")";
  for (std::size_t i = 0; i < kProperties.size(); ++i) {
    // Unit 0 belongs to T, so property i takes unit 1 + i although its column is 3 + i.
    headings[3 + i] =
        std::string(kProperties[i].key) + " (" + std::string(columnUnits[1 + i]) + ")";
  }
  return headings;
}

}  // namespace calvoro
