#include "present/results_panel.h"

#include "calc/evaluate.h"
#include "present/simplify.h"

namespace calvoro {

void Calculation::kasagutan() {
  // Each box is written before the next value is formatted.
  for (const PanelRow& row : kPanel) window_.setText(row.box, simplify(state_, state_.*row.field));
}

std::array<Column, 9> panelColumns(const std::array<double*, 9>& into) {
  std::array<Column, 9> columns{};
  columns[0] = {&CalcState::T, into[0]};
  for (std::size_t i = 0; i < kPanel.size(); ++i) columns[1 + i] = {kPanel[i].field, into[1 + i]};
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
    case TemperatureUnit::Kelvin:
      break;
  }
  return "K";
}

std::array<std::string, 11> tableHeadings() {
  std::array<std::string_view, 9> si{"K"};
  for (std::size_t i = 0; i < kPanel.size(); ++i) si[1 + i] = kPanel[i].unit;
  return tableHeadings(si);
}

std::array<std::string, 11> tableHeadings(const std::array<std::string_view, 9>& columnUnits) {
  std::array<std::string, 11> headings;
  headings[0] = "fluid";
  headings[1] = "T given";
  headings[2] = "T (" + std::string(columnUnits[0]) + ")";
  for (std::size_t i = 0; i < kPanel.size(); ++i) {
    headings[3 + i] = std::string(kPanel[i].name) + " (" + std::string(columnUnits[1 + i]) + ")";
  }
  return headings;
}

}  // namespace calvoro
