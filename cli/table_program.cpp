#include "cli/table_program.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "calc/evaluate.h"
#include "calc/fluids.h"
#include "calc/names.h"
#include "calc/temperature_text.h"
#include "calc/units.h"
#include "cli/points.h"
#include "cli/table_row.h"
#include "cli/table_writer.h"
#include "units/output_units.h"

namespace calvoro {

#ifndef CALVORO_VERSION
#define CALVORO_VERSION "unknown"
#endif

namespace {

constexpr const char* kProgram = "calvoro-table";

constexpr const char* kFooter =
    R"help(Fluids (short name or the window's own text, in any letter case; several
separated by commas, or all):
  air, water, co2, argon, helium, nitrogen, glycol, glycol50, glycol30
  ("Ethylene Glycol(50%)" is glycol50). --list shows each fluid's interval.

Temperatures are read as the window reads them: an optional sign, digits with a
point, an optional exponent (25, -40.5, -.5, 2.5e2); after --, every argument
is a temperature. Each point of a range by step is from + i * step, computed in
decimal on the digits typed (-0.3 -0.2 -0.1 0 0.1 ...), and --to is the last
point when it is a whole number of steps from --from. With --points the first
point is --from and the last --to, as typed. Without temperatures each fluid's
table has every multiple of 10 K inside its interval. A table has at most
10000000 rows.

Temperatures may also come one a line from a file (--input FILE) or from
standard input (- as the only temperature, or --input -); blank lines and lines
starting with # are skipped. A point outside a fluid's interval refuses the
whole table (--out-of-range refuse, the default), is left out with a count on
standard error (skip), or gets a row without values (empty: empty cells, null
in JSON). On a terminal, a table of more than a million rows shows on standard
error how many rows are done.

--output-units writes T in kelvin and the properties in other units, read and
converted by UDUNITS-2: a preset, or QUANTITY=UNIT pairs (T, rho, mu, nu, cp,
k, alpha, beta; Pr is 1), or a preset first and pairs that change it
(us,T=degC). The headings name each unit as given; cP, cSt, °C, °F, °R and Btu
(International Table) are read as engineers write them.
  si           @SI@
  engineering  @ENGINEERING@
  us           @US@
A converted value is the SI double converted, then written by the window's
formatter (or --exact): its digits are rounded again, so they are not the
window's digits.

Output:
  Columns: fluid, the temperature as given (T given, in the unit of --unit),
  T in K, then density rho (kg/m^3), dynamic viscosity mu (kg/(m*s)),
  kinematic viscosity nu (m^2/s), specific heat cp (J/(kg*K)), thermal
  conductivity k (W/(m*K)), Prandtl number Pr (1), thermal diffusivity alpha
  (m^2/s) and thermal expansion coefficient beta (1/K). Each value is the
  text the window shows; --exact writes the shortest decimal that reads back
  to the same double instead. --columns picks and orders them by the names
  below; --no-header leaves the header line out.

  JSON (an array) and NDJSON (an object a line) have the keys fluid (string),
  T (the temperature as given, string), unit (the unit it is given in,
  string), T_K (T in K, or in the unit --output-units gives T) and rho, mu,
  nu, cp, k, Pr, alpha, beta: strings holding the window's texts, numbers
  under --exact, null for a point left empty by --out-of-range empty.
  --decimal-comma writes CSV with ';' between fields and ',' as the decimal
  sign, as spreadsheets in comma-decimal locales read it.

Exit status:
  0  the whole table was written
  1  a temperature is not a number, or lies outside a fluid's interval;
     nothing is written
  2  a usage error; nothing is written
  3  a write failed; the table is not whole

Examples:
  calvoro-table water 20 40 60 --unit c

  calvoro-table water --unit c --from 10 --to 90 --step 10

  calvoro-table all 300

  calvoro-table water 20 40 -u c --output-units mu=mPa*s

  calvoro-table air 300 --output-units us,T=degC

  calvoro-table all 250 300 350 400 450 --out-of-range skip

  seq 280 5 380 | calvoro-table water - --format csv

  calvoro-table glycol50 --from 280 --to 420 --points 15 -f csv)help";

// The help's footer, with what each preset of --output-units gives.
std::string footer() {
  std::string text = kFooter;
  const std::pair<const char*, std::string_view> presets[] = {
      {"@SI@", "si"}, {"@ENGINEERING@", "engineering"}, {"@US@", "us"}};
  for (const auto& [mark, name] : presets) {
    // On lines of at most 79 columns, each continued under the first.
    std::string wrapped, line;
    const std::string pairs = OutputUnits::presetText(name);
    std::size_t begin = 0;
    while (begin < pairs.size()) {
      const std::size_t end = std::min(pairs.find(", ", begin), pairs.size());
      const std::string pair = pairs.substr(begin, end - begin) + (end < pairs.size() ? "," : "");
      if (!line.empty() && 15 + line.size() + 1 + pair.size() > 79) {
        wrapped += line + "\n" + std::string(15, ' ');
        line.clear();
      }
      line += (line.empty() ? "" : " ") + pair;
      begin = end + 2;
    }
    text.replace(text.find(mark), std::string_view(mark).size(), wrapped + line);
  }
  return text;
}

// A message and the exit code it ends the program with.
struct Failure {
  ExitCode code;
  std::string message;
};

// Every message is a sentence.
std::string sentence(std::string message) {
  if (!message.empty() && message.back() != '.' && message.back() != '?') message += '.';
  return message;
}

Failure usage(std::string message) {
  return {kUsage,
          sentence(std::move(message)) + "\nTry '" + kProgram + " --help' for more information."};
}

// A text as the user gave it, in quotes and on one line: a control character is escaped.
std::string inQuotes(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
      const char* hex = "0123456789abcdef";
      quoted += std::string("\\x") + hex[u >> 4] + hex[u & 15];
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

struct Request {
  std::string fluids;
  std::vector<std::string> temperatures;
  std::string unit = "kelvin";
  std::optional<std::string> from, to, step;
  std::optional<std::string> points;  // checked as a whole number when the range is made
  Format format = Format::Text;
  bool exact = false;
  std::string outputUnits = "si";
  std::string outOfRange = "refuse";
  std::string columns;  // the names, separated by commas; empty: all eleven
  bool noHeader = false;
  bool decimalComma = false;
  std::string input;  // a file of temperatures, one a line; "-" is standard input
};

std::variant<std::vector<const FluidEntry*>, Failure> chooseFluids(std::string_view list) {
  std::vector<const FluidEntry*> chosen;
  for (const std::string_view name : commaSeparated(list)) {
    if (lowerCase(name) == "all") {
      for (const FluidName& f : fluidNames()) chosen.push_back(f.entry);
      continue;
    }
    const FluidEntry* fluid = findFluid(name);
    if (fluid == nullptr) {
      // One line that names what would be valid; the list is short enough to give whole.
      std::string message = "unknown fluid " + inQuotes(name);
      if (const auto near = closestFluidName(name)) {
        message += ", did you mean " + inQuotes(*near) + "?";
      } else {
        message += ".";
      }
      message += " Valid: all";
      for (const FluidName& f : fluidNames()) message += ", " + std::string(f.shortName);
      message += ", or a name from --list.";
      return Failure{kUsage, message};
    }
    chosen.push_back(fluid);
  }
  return chosen;
}

// A range bound or step, read as the window reads a temperature.
std::variant<double, Failure> readBound(const char* option, const std::string& text) {
  if (const auto v = readTemperature(text)) return *v;
  return Failure{kRefused, std::string(option) + " " + inQuotes(text) + ": " +
                               std::string(kNotANumberMessage)};
}

// The points of every fluid's table, or what is wrong with the request.
// The column names of --columns, in order, as indexes among the eleven.
std::variant<std::vector<std::size_t>, Failure> chooseColumns(std::string_view list) {
  std::array<std::string, 11> names{"fluid", "T", "T_K"};
  for (std::size_t i = 0; i < kPanel.size(); ++i) names[3 + i] = kPanel[i].name;
  std::string valid;
  for (const std::string& n : names) valid += (valid.empty() ? "" : ",") + n;
  std::vector<std::size_t> picked;
  for (const std::string_view part : commaSeparated(list)) {
    const std::string_view name = trimBlanks(part);
    const auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end()) {
      return usage("--columns: unknown column " + inQuotes(name) + ". Valid: " + valid + ".");
    }
    const auto index = static_cast<std::size_t>(at - names.begin());
    if (std::find(picked.begin(), picked.end(), index) != picked.end()) {
      return usage("--columns: " + inQuotes(name) + " is given twice.");
    }
    picked.push_back(index);
  }
  return picked;
}

// The temperatures of a file or of standard input: one a line, blank lines and comments left
// out.
std::variant<std::vector<std::string>, Failure> readInput(const std::string& name,
                                                          std::istream& standardInput) {
  std::ifstream file;
  std::istream* in = &standardInput;
  if (name != "-") {
    errno = 0;
    file.open(name);
    if (!file) {
      return usage("--input " + inQuotes(name) + " cannot be read" +
                   (errno ? std::string(": ") + std::strerror(errno) : std::string()));
    }
    in = &file;
  }
  std::vector<std::string> listed;
  for (std::string line; std::getline(*in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view text = trimBlanks(line);
    if (text.empty() || text.front() == '#') continue;
    if (listed.size() == kMaxRows) {
      return usage("--input holds more than the " + std::to_string(kMaxRows) +
                   " temperatures a table may have");
    }
    listed.emplace_back(text);
  }
  if (in->bad()) return usage("--input " + inQuotes(name) + " could not be read to its end");
  if (listed.empty()) return usage("--input " + inQuotes(name) + " holds no temperature");
  return listed;
}

std::variant<std::vector<Points>, Failure> choosePoints(
    const Request& r, const std::vector<const FluidEntry*>& fluids, std::string_view unit,
    std::istream& in) {
  const bool ranged = r.from || r.to || r.step || r.points;
  if (!r.input.empty()) {
    if (!r.temperatures.empty() || ranged) {
      return usage("--input gives the temperatures: list none and give no range with it");
    }
    auto listed = readInput(r.input, in);
    if (auto* f = std::get_if<Failure>(&listed)) return *f;
    return std::vector<Points>(fluids.size(), Points(std::get<std::vector<std::string>>(listed)));
  }
  if (!r.temperatures.empty() && ranged) {
    return usage("list temperatures or give a range with --from and --to, not both");
  }
  if (!r.temperatures.empty()) return std::vector<Points>(fluids.size(), Points(r.temperatures));

  if (!ranged) {
    if (unit != kKelvin) {
      return usage("--unit needs temperatures: without them each fluid's table is in kelvin");
    }
    std::vector<Points> all;
    for (const FluidEntry* f : fluids) all.emplace_back(defaultRange(*f));
    return all;
  }

  if (!r.from || !r.to) return usage("a range needs both --from and --to");
  if (r.step && r.points) return usage("give --step or --points, not both");
  if (r.step.has_value() == r.points.has_value()) {
    return usage("a range needs either --step or --points");
  }
  // The ends are temperatures, refused as the window refuses them; the step is not one.
  for (const auto& [option, text] : {std::pair{"--from", &r.from}, std::pair{"--to", &r.to}}) {
    auto v = readBound(option, **text);
    if (auto* f = std::get_if<Failure>(&v)) return *f;
  }
  if (r.step && !readTemperature(*r.step)) {
    return usage("--step " + inQuotes(*r.step) +
                 " is not a number: give a step such as 0.5 or 1e-3");
  }
  std::uint64_t count = 0;
  if (r.points) {
    const std::string_view text = trimBlanks(*r.points);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    const bool whole = !text.empty() && end == text.data() + text.size();
    if (!whole && error != std::errc::result_out_of_range) {
      return usage("--points " + inQuotes(*r.points) +
                   " is not a whole number: give a count from 2 to " + std::to_string(kMaxRows));
    }
    if (error == std::errc::result_out_of_range || count > kMaxRows) {
      return usage("--points asks for more than the " + std::to_string(kMaxRows) +
                   " rows a table may have");
    }
  }
  auto range = r.step ? rangeByStep(*r.from, *r.to, *r.step) : rangeByPoints(*r.from, *r.to, count);
  if (auto* error = std::get_if<std::string>(&range)) return usage(*error);
  return std::vector<Points>(fluids.size(), Points(std::get<Range>(range)));
}

// Every point is tried before the first row is written, so a table is whole or not at all.
// A range needs only its two ends: its points are exact decimals between them (or, by points,
// 15-digit texts of a monotonic sum), their reading and the kelvin conversion round
// monotonically, and the interval is open.
std::optional<Failure> refusal(TableRow& row, const FluidEntry& fluid, const Points& points,
                               std::string_view unit) {
  std::vector<std::uint64_t> tried;
  if (points.isRange()) {
    tried = {0, points.size() - 1};
  } else {
    for (std::uint64_t i = 0; i < points.size(); ++i) tried.push_back(i);
  }
  for (std::uint64_t i : tried) {
    const std::string text = points.text(i);
    if (const auto message = row.compute(text, unit, fluid.text)) {
      return Failure{kRefused, std::string(fluid.text) + " at " + inQuotes(text) + " " +
                                   std::string(unit) + ": " + *message};
    }
  }
  return std::nullopt;
}

void listFluids(std::ostream& out) {
  out << "name      fluid                   interval (K)\n";
  for (const FluidName& f : fluidNames()) {
    std::string line(f.shortName);
    line.resize(10, ' ');
    line += f.entry->text;
    line.resize(34, ' ');
    line += std::string(f.entry->lowText) + " < T < " + std::string(f.entry->highText) + "\n";
    out << line;
  }
}

// --help, --version and --list are answered at once: the program ends with this code.
struct ExitNow {
  int code;
};

std::variant<Request, Failure, ExitNow> parse(int argc, const char* const* argv, std::ostream& out,
                                              std::ostream& err) {
  Request r;
  bool list = false;
  CLI::App app{
      "Thermophysical properties of nine working fluids over a range of temperatures,\n"
      "with exactly the numbers and messages of the Calvoro window.",
      kProgram};
  // A negative temperature is a temperature, "-.5" as well as "-0.5": the parser takes the
  // first for an option, so it sees the second, and the text typed is restored after.
  std::vector<std::string> rewritten;
  std::vector<std::pair<std::string, std::string>> restore;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    if (i > 0 && a.size() > 2 && a[0] == '-' && a[1] == '.' && readTemperature(a)) {
      restore.emplace_back("-0" + a.substr(1), a);
      a = restore.back().first;
    }
    rewritten.push_back(std::move(a));
  }
  std::vector<const char*> arguments;
  for (const std::string& a : rewritten) arguments.push_back(a.c_str());
  const auto restored = [&restore](std::string& text) {
    for (const auto& [seen, typed] : restore) {
      if (text == seen) text = typed;
    }
  };

  // An option given twice takes its last value, as in GNU tools.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // Each description fits the 50 columns the help leaves it, so the help fits 80.
  app.add_option("fluid", r.fluids, "Fluid, or several separated by commas, or all")->type_name("");
  app.add_option("temperatures", r.temperatures, "Temperatures in the unit of --unit; - reads them")
      ->type_name("");
  app.add_option("-u,--unit", r.unit,
                 "celsius (c), fahrenheit (f), kelvin (k, the\ndefault) or rankine (r)")
      ->type_name("UNIT");
  app.add_option("--from", r.from, "First temperature of a range")->type_name("T");
  app.add_option("--to", r.to, "Last temperature of a range")->type_name("T");
  app.add_option("--step", r.step, "Step of a range")->type_name("S");
  app.add_option("--points", r.points, "Number of points of a range, both ends included")
      ->type_name("N");
  // The one list of formats: CLI11 checks a name against it, in any letter case.
  const std::map<std::string, Format> formats = {{"text", Format::Text},
                                                 {"csv", Format::Csv},
                                                 {"tsv", Format::Tsv},
                                                 {"json", Format::Json},
                                                 {"ndjson", Format::Ndjson}};
  std::string format = "text";
  app.add_option("-f,--format", format,
                 "text (aligned, the default), csv, tsv, json, or\nndjson (an object a line)")
      ->check(CLI::IsMember(formats, CLI::ignore_case).description(""))
      ->type_name("FORMAT");
  app.add_flag("--exact", r.exact, "Shortest round-trip decimals, not the window's\ntexts");
  app.add_option(
         "--columns", r.columns,
         "The columns, in order, by their JSON keys:\nfluid,T,T_K,rho,mu,nu,cp,k,Pr,alpha,beta")
      ->type_name("LIST");
  app.add_flag("--no-header", r.noHeader, "No header line");
  app.add_flag("--decimal-comma", r.decimalComma,
               "CSV with ';' between fields and ',' as the\ndecimal sign");
  app.add_option("--out-of-range", r.outOfRange,
                 "A point outside a fluid's interval: refuse (no\ntable, the default), skip or "
                 "empty")
      ->check(CLI::IsMember({"refuse", "skip", "empty"}).description(""))
      ->type_name("WHAT");
  app.add_option("--input", r.input, "Temperatures from FILE, one a line (- for\nstandard input)")
      ->type_name("FILE");
  app.add_option("--output-units", r.outputUnits,
                 "si (the default), engineering, us, or pairs such\nas mu=mPa*s,T=degC")
      ->type_name("UNITS");
  app.add_flag("--list", list, "The fluids with their short names and intervals");
  app.set_version_flag("--version", std::string(kProgram) + " " + CALVORO_VERSION);
  app.footer(footer());
  app.get_formatter()->column_width(30);

  try {
    app.parse(static_cast<int>(arguments.size()), arguments.data());
  } catch (const CLI::CallForHelp& e) {
    return ExitNow{app.exit(e, out, err)};
  } catch (const CLI::CallForVersion& e) {
    return ExitNow{app.exit(e, out, err)};
  } catch (const CLI::ParseError& e) {
    return usage(e.what());
  }
  for (std::string& t : r.temperatures) restored(t);
  for (std::optional<std::string>* bound : {&r.from, &r.to, &r.step}) {
    if (*bound) restored(**bound);
  }
  if (list) {
    if (!r.fluids.empty() || !r.temperatures.empty()) {
      return usage("--list lists the fluids: give it alone, without a table");
    }
    listFluids(out);
    return ExitNow{kSuccess};
  }
  if (r.fluids.empty()) return usage("no fluid given");
  // "-" as the only temperature reads them from standard input, as --input - does.
  if (r.temperatures.size() == 1 && r.temperatures[0] == "-" && r.input.empty()) {
    r.temperatures.clear();
    r.input = "-";
  }
  r.format = formats.at(lowerCase(format));
  return r;
}

// Rows done of the total, on standard error a few times a second, for a long table and only
// when standard error is a terminal; cleared at the end.
class Progress {
 public:
  Progress(std::ostream& err, std::uint64_t total)
      : err_(err),
        total_(total),
        shown_(total > kLongTable && &err == &std::cerr && isatty(STDERR_FILENO) == 1) {}
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress() { clear(); }

  void tick() {
    ++done_;
    if (!shown_ || done_ % 4096 != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(250)) return;
    last_ = now;
    err_ << "\r" << kProgram << ": " << done_ << " of " << total_ << " rows" << std::flush;
    drawn_ = true;
  }
  void clear() {
    if (!drawn_) return;
    err_ << "\r\033[K" << std::flush;
    drawn_ = false;
  }

 private:
  static constexpr std::uint64_t kLongTable = 1'000'000;
  std::ostream& err_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_{};
};

// What the system said about the write that failed, if it said anything.
std::string writeFailure() {
  const int cause = errno;
  std::string message = "the output could not be written";
  if (cause != 0) message += std::string(": ") + std::strerror(cause);
  return message + ".";
}

}  // namespace

int runTable(int argc, const char* const* argv, std::istream& in, std::ostream& out,
             std::ostream& err) {
  const auto fail = [&](const Failure& f) {
    err << kProgram << ": " << f.message << "\n";
    return f.code;
  };

  errno = 0;
  auto parsed = parse(argc, argv, out, err);
  if (auto* f = std::get_if<Failure>(&parsed)) return fail(*f);
  if (auto* done = std::get_if<ExitNow>(&parsed)) {
    // --help, --version and --list succeed only once what they print is written; errno has
    // been clear since the start, so it holds what a failed write said.
    out.flush();
    if (!out) return fail({kWriteFailed, writeFailure()});
    return done->code;
  }
  const Request& r = std::get<Request>(parsed);

  auto fluids = chooseFluids(r.fluids);
  if (auto* f = std::get_if<Failure>(&fluids)) return fail(*f);
  const auto& chosen = std::get<std::vector<const FluidEntry*>>(fluids);
  const std::optional<std::string_view> unit = findUnit(r.unit);
  if (!unit) {
    return fail({kUsage, "unknown unit " + inQuotes(r.unit) +
                             ". Valid: celsius (c), fahrenheit (f), kelvin (k), rankine (r)."});
  }

  auto points = choosePoints(r, chosen, *unit, in);
  if (auto* f = std::get_if<Failure>(&points)) return fail(*f);
  const auto& tables = std::get<std::vector<Points>>(points);
  std::uint64_t rows = 0;
  for (const Points& p : tables) rows += p.size();
  if (rows > kMaxRows) {
    return fail(usage("the table would have " + std::to_string(rows) + " rows, more than the " +
                      std::to_string(kMaxRows) + " it may have"));
  }

  OutputUnits units;
  try {
    units = OutputUnits::parse(r.outputUnits);
  } catch (const OutputUnitsError& e) {
    return fail(usage(std::string("--output-units: ") + e.what()));
  }

  TableRow row;
  const bool refuse = r.outOfRange == "refuse";
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (refuse) {
      if (const auto f = refusal(row, *chosen[i], tables[i], *unit)) return fail(*f);
    } else if (!tables[i].isRange()) {
      // Left out or left empty are the points outside an interval; a text that is no number
      // still refuses the table.
      for (std::uint64_t p = 0; p < tables[i].size(); ++p) {
        const std::string text = tables[i].text(p);
        if (!readTemperature(text)) {
          return fail({kRefused, std::string(chosen[i]->text) + " at " + inQuotes(text) + " " +
                                     std::string(*unit) + ": " + std::string(kNotANumberMessage)});
        }
      }
    }
  }

  TableLayout layout{.format = r.format, .exact = r.exact, .unit = *unit, .units = units};
  if (!r.columns.empty()) {
    auto picked = chooseColumns(r.columns);
    if (auto* f = std::get_if<Failure>(&picked)) return fail(*f);
    layout.columns = std::get<std::vector<std::size_t>>(picked);
  }
  layout.header = !r.noHeader;
  if (r.decimalComma && r.format != Format::Csv) {
    return fail(usage("--decimal-comma is for --format csv"));
  }
  layout.decimalComma = r.decimalComma;
  if (r.format == Format::Text) {
    for (std::size_t i = 0; i < chosen.size(); ++i) {
      layout.fluidWidth = std::max(layout.fluidWidth, chosen[i]->text.size());
      for (std::uint64_t p = 0; p < tables[i].size(); ++p) {
        layout.givenWidth = std::max(layout.givenWidth, trimBlanks(tables[i].text(p)).size());
      }
    }
  }
  TableWriter writer(out, layout);
  writer.header();
  // Texts in other units, or exact ones, are written from the doubles, so a row needs only
  // the compute command's steps, not the window's eight texts.
  const bool fromDoubles = r.exact || units.converts();
  std::array<double, kQuantities> values{};
  std::array<double*, kQuantities> into{};
  for (std::size_t i = 0; i < kQuantities; ++i) into[i] = &values[i];
  const std::array<Column, kQuantities> columns = panelColumns(into);
  std::uint64_t skipped = 0;
  Progress progress(err, rows);
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    for (std::uint64_t p = 0; p < tables[i].size(); ++p) {
      progress.tick();
      const std::string text = tables[i].text(p);
      bool computed = false;
      if (fromDoubles) {
        const std::optional<double> v = readTemperature(text);
        computed =
            v && evaluateMany(*chosen[i], unitOf(*unit), &*v, 1, columns, Refusal::Stop) == 1;
      } else if (!row.compute(text, *unit, chosen[i]->text)) {
        computed = true;
        for (const Column& c : columns) *c.values = row.state().*c.field;
      }
      errno = 0;  // so that a reason given is the write's
      if (computed) {
        writer.row(chosen[i]->text, trimBlanks(text), values, fromDoubles ? nullptr : &row.shown());
      } else if (refuse) {
        // Cannot happen after the check above; a table cut short must not end in success.
        progress.clear();
        err << kProgram << ": " << chosen[i]->text << " at " << inQuotes(text)
            << ": the point was refused after it was accepted.\n";
        return kRefused;
      } else if (r.outOfRange == "skip") {
        ++skipped;
      } else {
        const std::optional<double> v = readTemperature(text);
        writer.emptyRow(chosen[i]->text, trimBlanks(text), toKelvin(v.value_or(0), unitOf(*unit)));
      }
      // The first failed write ends the table: nothing more is computed for nobody to read.
      if (!out) {
        const Failure failed{kWriteFailed, writeFailure()};
        progress.clear();
        return fail(failed);
      }
    }
  }
  progress.clear();
  writer.finish();
  errno = 0;
  out.flush();
  if (!out) return fail({kWriteFailed, writeFailure()});
  if (skipped > 0) {
    err << kProgram << ": "
        << (skipped == 1
                ? std::string("1 row lies outside its fluid's interval and was")
                : std::to_string(skipped) + " rows lie outside their fluid's interval and were")
        << " left out.\n";
  }
  return kSuccess;
}

int runTable(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  std::istringstream nothing;
  return runTable(argc, argv, nothing, out, err);
}

}  // namespace calvoro
