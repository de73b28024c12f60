#pragma once

// Writes a table row by row, in one of its formats (cli/table_formats.h), so a table of a
// million rows takes the memory of one. Data only: every message goes elsewhere.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/decimal.h"
#include "cli/table_formats.h"
#include "present/table_columns.h"
#include "units/output_units.h"

namespace calvoro {

struct TableLayout {
  const TableFormat* format = &kFormats[0];
  // The shortest decimal that reads back to each double, instead of the window's texts.
  bool exact = false;
  std::string_view unit;  // the window's unit text, for the header
  OutputUnits units;      // of T in kelvin and the properties; SI by default
  // The columns, in order, by their index among the table's: fluid, T given, T in kelvin,
  // then the properties.
  std::vector<std::size_t> columns = defaultColumns();
  bool header = true;
  bool decimalComma = false;   // CSV with ';' between fields and ',' as the decimal sign
  std::size_t fluidWidth = 0;  // the widest fluid text and temperature text, where aligned
  std::size_t givenWidth = 0;
};

// Where a table's text goes, a line or a JSON object at a time: a stream for calvoro-table, a
// string for the web page, so that the page needs no stream library and writes the same bytes.
class TableSink {
 public:
  virtual void write(std::string_view text) = 0;

 protected:
  ~TableSink() = default;
};

class TableWriter {
 public:
  TableWriter(TableSink& out, TableLayout layout);

  void header();
  // Whether the layout shows quantity i (T in kelvin, then the properties): those a row
  // reads, and so those its point need compute.
  bool shows(std::size_t quantity) const { return shown_[quantity]; }
  // One row: the fluid, the temperature as given, and T and the properties computed from
  // them, in SI: each is written as the window writes it, or exact, in the layout's units.
  // Only the values of the quantities shown are read.
  void row(std::string_view fluid, std::string_view given,
           const std::array<double, kQuantities>& values);
  // A row whose point lies outside the fluid's interval: T in kelvin, and no values.
  void emptyRow(std::string_view fluid, std::string_view given, double kelvin);
  void finish();

 private:
  void put(std::string_view fluid, std::string_view given, std::string_view kelvin,
           const std::array<std::optional<std::string_view>, kProperties.size()>& properties);
  void cell(const Lines& lines, std::string_view text, std::size_t width, bool alignRight);
  void endLine(const Lines& lines);
  void putObject(const Objects& objects, std::string_view fluid, std::string_view given,
                 const std::array<std::optional<std::string_view>, kTableColumns>& texts);

  TableSink& out_;
  TableLayout layout_;
  std::array<std::string, kTableColumns> headings_;
  std::array<std::size_t, kTableColumns> widths_{};
  std::string line_;
  bool firstCell_ = true;
  bool firstRow_ = true;
  bool givenT_;  // T is written as given: its unit is the one the points are given in
  std::array<ShortText, kProperties.size()> written_;
  std::array<bool, kQuantities> shown_{};
};

}  // namespace calvoro
