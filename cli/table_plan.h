#pragma once

// What a table is made of, once calvoro-table's request has been read and checked: the
// fluids, where their points come from, and the layout of the rows.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "calc/evaluate.h"
#include "calc/fluids.h"
#include "calc/points.h"
#include "cli/table_points.h"
#include "cli/table_request.h"
#include "cli/table_writer.h"

namespace calvoro::table {

// Where a table's temperatures come from.
enum class Source {
  Points,         // listed on the command line, or a range
  File,           // --input FILE: read once to check, and once for each fluid's rows
  StandardInput,  // each line's rows written as it arrives
};

// What the table is made of, once the request has been read and checked.
struct Plan {
  std::vector<const FluidEntry*> fluids;
  std::string_view unitText;  // the window's unit text
  TemperatureUnit unit = TemperatureUnit::Kelvin;
  Source source = Source::Points;
  std::vector<Points> tables;  // Source::Points: each fluid's points
  std::string input;           // Source::File: its name
  std::uint64_t rows = 0;      // known before the first row, but from standard input
  OutOfRange outOfRange = OutOfRange::Refuse;
  TableLayout layout;
};

// The refusal of a point in the table's words, and for a point outside the interval the way
// out.
Failure refused(const FluidEntry& fluid, std::string_view text, std::string_view unit,
                Outcome outcome);

// The plan of a request, every point checked before the first row where it can be, or what
// is wrong with it.
std::variant<Plan, Failure> plan(const Request& r);

}  // namespace calvoro::table
