#pragma once

// calvoro-table's command line: its options and help, and the request they make, as typed.
// The names in it are checked by the plan (cli/table_plan.h).

#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "cli/table_formats.h"
#include "cli/table_program.h"

namespace calvoro::table {

inline constexpr const char* kProgram = "calvoro-table";

// What to do with a point outside a fluid's interval.
enum class OutOfRange { Refuse, Skip, Empty };
// A message and the exit code it ends the program with.
struct Failure {
  ExitCode code;
  std::string message;
};

// A usage error: the message as a sentence, and where to read more.
Failure usage(std::string message);

// What the command line asks for, as typed; the names are checked later, by what they name.
struct Request {
  std::string fluids;
  std::vector<std::string> temperatures;
  std::string unit = "kelvin";
  std::optional<std::string> from, to, step;
  std::optional<std::string> points;  // checked as a whole number when the range is made
  const TableFormat* format = &kFormats[0];
  bool exact = false;
  std::string outputUnits = "si";
  OutOfRange outOfRange = OutOfRange::Refuse;
  std::string columns;  // the keys, separated by commas; empty: the default columns
  bool noHeader = false;
  bool decimalComma = false;
  std::string input;  // a file of temperatures, one a line; "-" is standard input
};

// --help, --version and --list are answered at once: the program ends with this code.
struct ExitNow {
  int code;
};

// The request of a command line, or what is wrong with it, or the code to end with once
// --help, --version or --list has been answered on `out`.
std::variant<Request, Failure, ExitNow> parse(int argc, const char* const* argv, std::ostream& out,
                                              std::ostream& err);

// "celsius (c, degC, °C), fahrenheit (f, degF, °F), kelvin (k), rankine (r, degR, °R)".
std::string validUnits();

}  // namespace calvoro::table
