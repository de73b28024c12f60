#pragma once

// Temperatures from a file or from standard input, one a line, and what calvoro-table says when
// they cannot be read.

#include <fstream>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "calc/temperature_text.h"
#include "cli/table_request.h"

namespace calvoro::table {

// The temperatures of a file or of standard input: one a line, blank lines and lines that
// start with # left out, each without its blanks and a final CR. Calls `take` with each, in
// order, until it returns false; false if the stream broke off.
template <typename Take>
bool forEachLine(std::istream& in, Take take) {
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view text = trimBlanks(line);
    if (text.empty() || text.front() == '#') continue;
    if (!take(text)) return true;
  }
  return !in.bad();
}

// The file of --input, open, or why it is not.
std::variant<std::unique_ptr<std::ifstream>, Failure> openInput(const std::string& name);
Failure brokenInput(const std::string& name);
Failure noTemperature(const std::string& name);
Failure tooManyLines();

}  // namespace calvoro::table
