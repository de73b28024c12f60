/*
 * Turns the catalogue kProperties into the window's result boxes and into the columns, headings
 * and default choice of a table. Property i is quantity 1 + i, after T, but table column 3 + i,
 * after the fluid, the given temperature and T. Both offsets must stay in step with kQuantities
 * and kTableColumns.
 */
#include "present/results_panel.h"

#include "calc/evaluate.h"
#include "present/simplify.h"

namespace calvoro {

void Calculation::kasagutan() {
  // Each box is written before the next value is formatted.
  for (const PropertyRow& row : kProperties) {
    // A property without a box is skipped here but still has its table column.
    if (row.box) window_.setText(*row.box, simplify(state_, state_.*row.field));
  }
}

std::array<Column, kQuantities> quantityColumns(const std::array<double*, kQuantities>& into) {
  std::array<Column, kQuantities> columns{};
  columns[0] = {&CalcState::T, into[0]};
  for (std::size_t i = 0; i < kProperties.size(); ++i) {
    columns[1 + i] = {kProperties[i].field, into[1 + i]};
  }
  return columns;
}

std::string_view temperatureSymbol(std::string_view unitText) {
  switch (unitOf(unitText)) {
    case TemperatureUnit::Celsius:
      return "°C";
    case TemperatureUnit::Fahrenheit:
      return "°F";
    case TemperatureUnit::Rankine:
      return "°R";
    // Kelvin leaves the switch, so it shares the final return with any value that no case names.
    case TemperatureUnit::Kelvin:
      break;
  }
  return "K";
}

std::vector<std::size_t> defaultColumns() {
  std::vector<std::size_t> columns = {0, 1, 2};
  for (std::size_t i = 0; i < kProperties.size(); ++i) {
    // Indices are added in ascending order, so the default table keeps the catalogue's order.
    if (kProperties[i].defaultColumn) columns.push_back(3 + i);
  }
  return columns;
}

std::array<std::string, kTableColumns> tableHeadings() {
  // These are views; the other overload copies their characters into the headings it returns.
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
    headings[3 + i] =
        std::string(kProperties[i].key) + " (" + std::string(columnUnits[1 + i]) + ")";
  }
  return headings;
}

}  // namespace calvoro
