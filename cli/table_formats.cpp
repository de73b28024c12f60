/*
 * Each cell function appends one cell to the caller's line, so a line grows by one call per cell,
 * left to right, with `first` set on the leading cell to suppress the separator. The constant rows
 * bind these functions, or the JSON punctuation, to a format name. Looking up a name yields a
 * pointer into that table, never a copy.
 */
#include "cli/table_formats.h"

#include <algorithm>
#include <array>

#include "calc/words.h"

namespace calvoro {

namespace {

void alignedCell(std::string& line, std::string_view text, const CellPlace& at) {
  if (!at.first) line += "  ";
  // The sizes are unsigned, so the comparison keeps a text wider than its column from wrapping the
  // difference; such a text is written whole.
  const std::size_t pad = at.width > text.size() ? at.width - text.size() : 0;
  if (at.alignRight) line.append(pad, ' ');
  line += text;
  if (!at.alignRight) line.append(pad, ' ');
}

// RFC 4180: a field with a separator, a quote or a line break is quoted, its quotes doubled.
void csvCell(std::string& line, std::string_view text, const CellPlace& at) {
  const char separator = at.decimalComma ? ';' : ',';
  if (!at.first) line += separator;
  const auto special = [separator](char c) {
    return c == separator || c == '"' || c == '\r' || c == '\n';
  };
  if (std::none_of(text.begin(), text.end(), special)) {
    line += text;
    return;
  }
  // With ',' as separator, a,"b" becomes "a,""b""".
  line += '"';
  for (char c : text) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

// Cells as they are, between tabs.
void tsvCell(std::string& line, std::string_view text, const CellPlace& at) {
  if (!at.first) line += '\t';
  line += text;
}

constexpr std::array kRows = {
    TableFormat("text", "aligned, the default",
                Lines(alignedCell, nullptr, "\n", true, true, false)),
    TableFormat("csv", "", Lines(csvCell, nullptr, "\r\n", false, false, true)),
    TableFormat("tsv", "", Lines(tsvCell, nullptr, "\n", false, false, false)),
    TableFormat("json", "", Objects("[", "\n", ",\n", "", "]\n", "\n]\n")),
    TableFormat("ndjson", "an object a line", Objects("", "", "", "\n", "", "")),
};

}  // namespace

const std::span<const TableFormat> kFormats = kRows;

const TableFormat* formatNamed(std::string_view name) {
  for (const TableFormat& f : kFormats) {
    // Only the argument is lowered, so a name in kRows must itself be lower case to be found.
    if (lowerCase(name) == f.name) return &f;
  }
  return nullptr;
}

}  // namespace calvoro
