// Fuzzes calvoro-table's entry point on argument lists, built from its own option names, fluid
// and unit names, number texts and the odd byte, and writing to memory. Whatever the list:
// the program ends with 0, 1, 2 or 3; a refusal writes nothing on standard output but, when
// the temperatures come from standard input, the rows before it; and every row of a plain CSV
// table holds the texts of a direct press of Compute on its temperature.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calc_state.h"
#include "calc/fluids.h"
#include "calc/lookup.h"
#include "calc/properties.h"
#include "cli/table_formats.h"
#include "cli/table_program.h"
#include "tests/fake_window.h"

using namespace calvoro;

namespace {

constexpr const char* kWords[] = {
    "-u",
    "--unit",
    "--from",
    "--to",
    "--step",
    "--points",
    "-f",
    "--format",
    "--exact",
    "--list",
    "--version",
    "--help",
    "--columns",
    "--input",
    "--no-header",
    "--decimal-comma",
    "--out-of-range",
    "--output-units",
    "-",
    "--",
    "skip",
    "empty",
    "refuse",
    "us",
    "engineering",
    "si",
    "mu=cP",
    "T=degC",
    "T,rho",
    "c",
    "f",
    "k",
    "r",
    "celsius",
    "Kelvin",
    "all",
    "Air",
    "air,water",
    "nitrgn",
    "300",
    "250",
    "-40.5",
    "-.5",
    "0",
    "1e3",
    "273.16",
    "393.16",
    "0.1",
    "10",
    "2",
    "nan",
    "inf",
    "1e308",
    "-1e-300",
    ".5",
    "2.5e2",
    "1,5",
    "",
    " 300 ",
    "3\n0",
    "99999999999999999999",
};

// The words of the catalogues: every fluid's short name and window text, and "all".
// The fixed words, then every format's name, as the format table gives them.
const std::vector<std::string>& words() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> w(std::begin(kWords), std::end(kWords));
    for (const TableFormat& f : kFormats) w.emplace_back(f.name);
    return w;
  }();
  return all;
}

const std::vector<std::string>& fluidWords() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> all = {"all"};
    for (const FluidEntry* f : kFluidTable) {
      all.emplace_back(f->shortName);
      all.emplace_back(f->text);
    }
    return all;
  }();
  return words;
}

std::vector<std::string> split(const std::string& line, char separator) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, separator)) cells.push_back(cell);
  return cells;
}

// The unit the program would take: the last one given, else kelvin.
std::string unitOf(const std::vector<std::string>& args) {
  std::string unit = "kelvin";
  for (std::size_t i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == "-u" || args[i] == "--unit") unit = args[i + 1];
  }
  return unit;
}

bool has(const std::vector<std::string>& args, std::string_view word) {
  for (const std::string& a : args) {
    if (a.rfind(word, 0) == 0) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<std::string> args = {"calvoro-table"};
  // Half the lists start as a CSV table of one fluid, so that the rows are checked often.
  if (input.ConsumeBool()) {
    const auto& fluids = fluidWords();
    args.push_back(fluids[input.ConsumeIntegralInRange<std::size_t>(0, fluids.size() - 1)]);
    args.insert(args.end(), {"-f", "csv"});
  }
  const std::size_t count = input.ConsumeIntegralInRange<std::size_t>(0, 12);
  for (std::size_t i = 0; i < count && input.remaining_bytes() > 0; ++i) {
    const unsigned kind = input.ConsumeIntegralInRange<unsigned>(0, 3);
    if (kind == 0) {
      const auto& fixed = words();
      args.push_back(fixed[input.ConsumeIntegralInRange<std::size_t>(0, fixed.size() - 1)]);
    } else if (kind == 1) {
      const auto& fluids = fluidWords();
      args.push_back(fluids[input.ConsumeIntegralInRange<std::size_t>(0, fluids.size() - 1)]);
    } else {
      args.push_back(input.ConsumeRandomLengthString(24));
    }
  }
  // A row count kept small, so that each run is quick.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--points" && i + 1 < args.size()) args[i + 1] = "3";
    if (args[i] == "--step" && i + 1 < args.size()) args[i + 1] = "37";
    // Files are not the fuzzer's to read: temperatures come from the input's own bytes.
    if (args[i] == "--input" && i + 1 < args.size()) args[i + 1] = "-";
    if (args[i].rfind("--input=", 0) == 0) args[i] = "--input=-";
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());

  std::istringstream in(input.ConsumeRemainingBytesAsString());
  std::ostringstream out, err;
  const int code = runTable(static_cast<int>(argv.size()), argv.data(), in, out, err);
  if (code < 0 || code > 3) std::abort();
  // A refusal writes nothing, but from standard input, whose rows go out as their lines come:
  // there the rows before the refused point stand.
  const bool fromStandardInput =
      std::find(args.begin(), args.end(), "-") != args.end() || has(args, "--input");
  if (code == kRefused && !out.str().empty() && !fromStandardInput) std::abort();
  if (code != kSuccess) return 0;

  // A plain CSV table: each row is what the window shows for its temperature.
  const bool plain = has(args, "-f") || has(args, "--format");
  if (!plain || has(args, "--exact") || has(args, "--output-units") || has(args, "--columns") ||
      has(args, "--no-header") || has(args, "--decimal-comma") || has(args, "--out-of-range") ||
      has(args, "--list") || has(args, "--help") || has(args, "--version")) {
    return 0;
  }
  const std::vector<std::string> lines = split(out.str(), '\n');
  if (lines.empty() || lines[0].rfind("fluid,", 0) != 0) return 0;
  const std::optional<std::string_view> unit = findUnit(unitOf(args));
  if (!unit) std::abort();
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::vector<std::string> cells = split(line, ',');
    // A quoted cell (a given text with a comma) is beyond this check.
    if (cells.size() != 3 + kProperties.size() || line.find('"') != std::string::npos) continue;
    const FluidEntry* fluid = findFluid(cells[0]);
    if (fluid == nullptr) std::abort();
    if (!fluid->inWindow()) continue;  // no press of Compute to compare with
    const Press p = press(cells[1], std::string(*unit), cells[0]);
    if (!p.window.messages.empty()) std::abort();
    for (std::size_t i = 0; i < kProperties.size(); ++i) {
      const auto& box = kProperties[i].box;
      if (box && cells[3 + i] != p.window.results[static_cast<std::size_t>(*box)]) std::abort();
    }
  }
  return 0;
}
