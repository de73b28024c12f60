#pragma once

// The formats of a table. Each is one row of kFormats holding all a format is: its name, what
// --help says of it, and how it writes its rows, as lines of cells or as JSON objects. Every
// part has to be given: a row that leaves one out does not compile. The help, the man page and
// the fuzzer's words are taken from the rows.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace calvoro {

// Where a cell goes on its line.
struct CellPlace {
  bool first;         // no cell before it on the line
  std::size_t width;  // its column's width, for a format that aligns
  bool alignRight;
  bool decimalComma;  // ';' between fields, and ',' is the decimal sign
};

// Rows as lines of cells, after a heading line of the same cells.
struct Lines {
  using Cell = void (*)(std::string& line, std::string_view text, const CellPlace& at);
  constexpr Lines(Cell cell, Cell rule, std::string_view end, bool aligned, bool trimsBlanks,
                  bool takesDecimalComma)
      : cell(cell),
        rule(rule),
        end(end),
        aligned(aligned),
        trimsBlanks(trimsBlanks),
        takesDecimalComma(takesDecimalComma) {}
  Cell cell;               // appends a cell, its separator and its escaping
  Cell rule;               // the cell under a heading, on a line of them after the heading line;
                           // nullptr: no such line
  std::string_view end;    // what ends each line
  bool aligned;            // cells padded to their column's width: the widths are measured first
  bool trimsBlanks;        // no blank at a line's end
  bool takesDecimalComma;  // --decimal-comma applies
};

// Rows as JSON objects, one a row.
struct Objects {
  constexpr Objects(std::string_view begin, std::string_view beforeFirst,
                    std::string_view beforeNext, std::string_view after, std::string_view endEmpty,
                    std::string_view endFull)
      : begin(begin),
        beforeFirst(beforeFirst),
        beforeNext(beforeNext),
        after(after),
        endEmpty(endEmpty),
        endFull(endFull) {}
  std::string_view begin;                    // before everything, header or not
  std::string_view beforeFirst, beforeNext;  // before the first object, before each other
  std::string_view after;                    // after each object
  std::string_view endEmpty, endFull;        // after the last row, with no row or with some
};

struct TableFormat {
  constexpr TableFormat(std::string_view name, std::string_view says,
                        std::variant<Lines, Objects> form)
      : name(name), says(says), form(form) {}
  std::string_view name;  // what --format takes, in any letter case
  std::string_view says;  // what --help says of it; "" when the name says it
  std::variant<Lines, Objects> form;

  const Lines* lines() const { return std::get_if<Lines>(&form); }
  const Objects* objects() const { return std::get_if<Objects>(&form); }
};

// Every format, the default first.
extern const std::span<const TableFormat> kFormats;

// The format of a name, in any letter case; nullptr if none.
const TableFormat* formatNamed(std::string_view name);

}  // namespace calvoro
