#pragma once

// calvoro-table: property tables over a range or a list of temperatures, from the window's own
// compute command. main() only hands its arguments and streams over, so tests run the whole
// program in-process.

#include <istream>
#include <ostream>

namespace calvoro {

// Exit codes, as --help documents them.
enum ExitCode : int {
  kSuccess = 0,
  kRefused = 1,     // a temperature that is not a number, or outside a fluid's interval
  kUsage = 2,       // an unknown fluid, unit or option, or a range that cannot be made
  kWriteFailed = 3  // the table could not be written
};

// `in` is read for temperatures given as "-" or --input -.
int runTable(int argc, const char* const* argv, std::istream& in, std::ostream& out,
             std::ostream& err);
// With nothing on standard input.
int runTable(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace calvoro
