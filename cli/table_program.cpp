#include "cli/table_program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "calc/evaluate.h"
#include "calc/fluids.h"
#include "calc/names.h"
#include "calc/points.h"
#include "calc/properties.h"
#include "calc/temperature_text.h"
#include "calc/units.h"
#include "calvoro/version.h"
#include "cli/table_points.h"
#include "cli/table_writer.h"
#include "present/results_panel.h"
#include "units/output_units.h"

namespace calvoro {

namespace {

constexpr const char* kProgram = "calvoro-table";

// The formats: the name the parser takes, in any letter case, and what --help says of it.
struct FormatRow {
  std::string_view name;
  Format format;
  std::string_view says;  // "" when the name says it
};
constexpr FormatRow kFormats[] = {
    {"text", Format::Text, "aligned, the default"},
    {"csv", Format::Csv, ""},
    {"tsv", Format::Tsv, ""},
    {"json", Format::Json, ""},
    {"ndjson", Format::Ndjson, "an object a line"},
};

// What to do with a point outside a fluid's interval.
enum class OutOfRange { Refuse, Skip, Empty };
struct OutOfRangeRow {
  std::string_view name;
  OutOfRange choice;
  std::string_view says;
};
constexpr OutOfRangeRow kOutOfRange[] = {
    {"refuse", OutOfRange::Refuse, "no table, the default"},
    {"skip", OutOfRange::Skip, ""},
    {"empty", OutOfRange::Empty, ""},
};

// "a (says), b, or c": the names of a table of choices, for a help text.
template <typename Row, std::size_t n>
std::string choices(const Row (&rows)[n]) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    text += i == 0 ? "" : i + 1 == n ? (n > 2 ? ", or " : " or ") : ", ";
    text += rows[i].name;
    if (!rows[i].says.empty()) text += " (" + std::string(rows[i].says) + ")";
  }
  return text;
}

// The names of a table of choices, for the parser to check a name against.
template <typename Row, std::size_t n>
std::vector<std::string> names(const Row (&rows)[n]) {
  std::vector<std::string> all;
  for (const Row& row : rows) all.emplace_back(row.name);
  return all;
}

// The row of a table of choices that a checked name, in any letter case, names.
template <typename Row, std::size_t n>
const Row& named(const Row (&rows)[n], std::string_view name) {
  const std::string lower = lowerCase(name);
  for (const Row& row : rows) {
    if (row.name == lower) return row;
  }
  return rows[0];  // not reached: the parser has checked the name
}

constexpr const char* kFooter =
    R"help(Fluids (short name or the window's own text, in any letter case; several
separated by commas, or all):
@FLUIDS@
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
starting with # are skipped. A file is read through once before the first row.
From standard input each line's rows, one for each fluid, are written as the
line arrives, so a live producer's rows come at once. A point outside a fluid's
interval refuses the whole table (--out-of-range refuse, the default), is left
out with a count on standard error (skip), or gets a row without values (empty:
empty cells, null in JSON); from standard input a refusal ends the table after
the rows before it. On a terminal, a table of more than a million rows shows on
standard error how many rows are done.

--output-units writes T in kelvin and the properties in other units, read and
converted by UDUNITS-2: a preset, or QUANTITY=UNIT pairs (QUANTITY is T or a
property's key, as under Output; a property of unit 1 keeps it), or a preset
first and pairs that change it (us,T=degC). The headings name each unit as
given; cP, cSt, °C, °F, °R and Btu (International Table) are read as engineers
write them.
  si           @SI@
  engineering  @ENGINEERING@
  us           @US@
A converted value is the SI double converted, then written by the window's
formatter (or --exact): its digits are rounded again, so they are not the
window's digits.

Output:
  Columns: fluid, the temperature as given (T given, in the unit of --unit),
  T in K, then the properties, each by its key, in its SI unit:
@PROPERTIES@
  Each value is the text the window shows; --exact writes the shortest
  decimal that reads back to the same double instead. --columns picks and
  orders the columns by their keys (fluid, T, T_K and the properties');
  --no-header leaves the header line out.@OTHER_COLUMNS@

  JSON (an array) and NDJSON (an object a line) have the keys fluid (string),
  T (the temperature as given, string), unit (the unit it is given in,
  string), T_K (T in K) and the properties' keys: strings holding the window's
  texts, numbers under --exact, null for a point left empty by --out-of-range
  empty. Under --output-units other than SI the keys stay, and each object
  has "units", the unit of T_K and of each property under its key.
  --decimal-comma writes CSV with ';' between fields and ',' as the decimal
  sign, as spreadsheets in comma-decimal locales read it.

Exit status:
  0  the whole table was written
  1  a temperature is not a number, or lies outside a fluid's interval;
     nothing is written (from standard input: the rows before it)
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

// The help's footer: the fluids, the properties and what each preset of --output-units
// gives, from their catalogues.
std::string footer() {
  std::string text = kFooter;
  const auto fill = [&text](std::string_view mark, const std::string& with) {
    text.replace(text.find(mark), mark.size(), with);
  };
  std::string fluids;
  for (const FluidEntry* f : kFluidTable) {
    fluids += (fluids.empty() ? "" : ", ") + std::string(f->shortName);
  }
  fill("@FLUIDS@", "  " + wrapped(fluids, 79, "  "));
  std::string properties, others;
  for (const PropertyRow& p : kProperties) {
    std::string key(p.key);
    key.resize(8, ' ');
    properties += "    " + key + std::string(p.name) + ", " + std::string(p.unit) + "\n";
    if (!p.defaultColumn) others += (others.empty() ? "" : ", ") + std::string(p.key);
  }
  properties.pop_back();
  fill("@PROPERTIES@", properties);
  fill("@OTHER_COLUMNS@",
       others.empty() ? "" : "\n  " + wrapped("Only --columns gives " + others + ".", 77, "  "));
  const std::pair<std::string_view, std::string_view> presets[] = {
      {"@SI@", "si"}, {"@ENGINEERING@", "engineering"}, {"@US@", "us"}};
  for (const auto& [mark, name] : presets) {
    // Each continued under the first, after the preset's name.
    std::string pairs = OutputUnits::presetText(name);
    fill(mark, wrapped(pairs, 79 - 15, std::string(15, ' ')));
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

// What the command line asks for, as typed; the names are checked later, by what they name.
struct Request {
  std::string fluids;
  std::vector<std::string> temperatures;
  std::string unit = "kelvin";
  std::optional<std::string> from, to, step;
  std::optional<std::string> points;  // checked as a whole number when the range is made
  Format format = Format::Text;
  bool exact = false;
  std::string outputUnits = "si";
  OutOfRange outOfRange = OutOfRange::Refuse;
  std::string columns;  // the keys, separated by commas; empty: the default columns
  bool noHeader = false;
  bool decimalComma = false;
  std::string input;  // a file of temperatures, one a line; "-" is standard input
};

std::variant<std::vector<const FluidEntry*>, Failure> chooseFluids(std::string_view list) {
  std::vector<const FluidEntry*> chosen;
  for (const std::string_view name : commaSeparated(list)) {
    if (lowerCase(name) == "all") {
      chosen.insert(chosen.end(), kFluidTable.begin(), kFluidTable.end());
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
      for (const FluidEntry* f : kFluidTable) message += ", " + std::string(f->shortName);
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

// The columns of --columns, in order, as indexes among the table's.
std::variant<std::vector<std::size_t>, Failure> chooseColumns(std::string_view list) {
  std::string valid;
  for (const std::string_view key : kColumnKeys)
    valid += (valid.empty() ? "" : ",") + std::string(key);
  std::vector<std::size_t> picked;
  for (const std::string_view part : commaSeparated(list)) {
    const std::string_view name = trimBlanks(part);
    const auto at = std::find(kColumnKeys.begin(), kColumnKeys.end(), name);
    if (at == kColumnKeys.end()) {
      return usage("--columns: unknown column " + inQuotes(name) + ". Valid: " + valid + ".");
    }
    const auto index = static_cast<std::size_t>(at - kColumnKeys.begin());
    if (std::find(picked.begin(), picked.end(), index) != picked.end()) {
      return usage("--columns: " + inQuotes(name) + " is given twice.");
    }
    picked.push_back(index);
  }
  return picked;
}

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

std::variant<std::unique_ptr<std::ifstream>, Failure> openInput(const std::string& name) {
  errno = 0;
  auto file = std::make_unique<std::ifstream>(name);
  if (!*file) {
    return usage("--input " + inQuotes(name) + " cannot be read" +
                 (errno ? std::string(": ") + std::strerror(errno) : std::string()));
  }
  return file;
}

Failure brokenInput(const std::string& name) {
  return usage("--input " + inQuotes(name) + " could not be read to its end");
}

Failure noTemperature(const std::string& name) {
  return usage("--input " + inQuotes(name) + " holds no temperature");
}

Failure tooManyLines() {
  return usage("--input holds more than the " + std::to_string(kMaxRows) +
               " temperatures a table may have");
}

// The range of --from, --to and --step or --points.
std::variant<Points, Failure> chooseRange(const Request& r) {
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
  return Points(std::get<Range>(range));
}

// Where a table's temperatures come from.
enum class Source {
  Points,         // listed on the command line, or a range
  File,           // --input FILE: read once to check, and once for each fluid's rows
  StandardInput,  // each line's rows written as it arrives
};

// Where every fluid's points come from, or what is wrong with the request: the points
// themselves, each fluid's, or the file or standard input that holds them.
struct Chosen {
  Source source = Source::Points;
  std::vector<Points> tables;
  std::string input;
};

std::variant<Chosen, Failure> choosePoints(const Request& r,
                                           const std::vector<const FluidEntry*>& fluids,
                                           std::string_view unit) {
  const bool ranged = r.from || r.to || r.step || r.points;
  if (!r.input.empty()) {
    if (!r.temperatures.empty() || ranged) {
      return usage("--input gives the temperatures: list none and give no range with it");
    }
    return Chosen{r.input == "-" ? Source::StandardInput : Source::File, {}, r.input};
  }
  if (!r.temperatures.empty() && ranged) {
    return usage("list temperatures or give a range with --from and --to, not both");
  }
  const auto each = [&fluids](const Points& points) {
    return Chosen{Source::Points, std::vector<Points>(fluids.size(), points), {}};
  };
  if (!r.temperatures.empty()) return each(Points(r.temperatures));
  if (ranged) {
    auto range = chooseRange(r);
    if (auto* f = std::get_if<Failure>(&range)) return *f;
    return each(std::get<Points>(range));
  }
  if (unit != kKelvin) {
    return usage("--unit needs temperatures: without them each fluid's table is in kelvin");
  }
  Chosen all;
  for (const FluidEntry* f : fluids) all.tables.emplace_back(defaultRange(*f));
  return all;
}

// The refusal of a point in the table's words, and for a point outside the interval the way
// out.
Failure refused(const FluidEntry& fluid, std::string_view text, std::string_view unit,
                Outcome outcome) {
  std::string message = refusalOf(fluid, text, unit, outcome);
  if (outcome == Outcome::Outside) {
    message +=
        "\nLeave such points out with --out-of-range skip, or give them empty rows with "
        "--out-of-range empty.";
  }
  return {kRefused, message};
}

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

// Whether a point passes the check: a text that is no number never does, one outside an
// interval only where the table is not to refuse it.
std::optional<Failure> checkPoint(const Plan& plan, const FluidEntry& fluid,
                                  std::string_view text) {
  const Outcome outcome = tryPoint(fluid, text, plan.unit);
  if (refuses(outcome, plan.outOfRange == OutOfRange::Refuse)) {
    return refused(fluid, text, plan.unitText, outcome);
  }
  return std::nullopt;
}

// A table that refuses points outside an interval is whole or not written at all, so every
// point is tried before the first row (firstRefused). Under skip and empty a text that is no
// number still refuses the table. A file is read through once for this, and its rows
// counted; standard input is checked line by line as its rows are written.
std::optional<Failure> check(Plan& plan) {
  if (plan.source == Source::StandardInput) return std::nullopt;
  const bool text = plan.layout.format == Format::Text;
  if (plan.source == Source::File) {
    auto opened = openInput(plan.input);
    if (auto* f = std::get_if<Failure>(&opened)) return *f;
    std::optional<Failure> failure;
    std::uint64_t lines = 0;
    const bool whole = forEachLine(*std::get<0>(opened), [&](std::string_view t) {
      if (++lines > kMaxRows) {
        failure = tooManyLines();
        return false;
      }
      if (text) plan.layout.givenWidth = std::max(plan.layout.givenWidth, t.size());
      for (const FluidEntry* f : plan.fluids) {
        if ((failure = checkPoint(plan, *f, t))) return false;
      }
      return true;
    });
    if (failure) return failure;
    if (!whole) return brokenInput(plan.input);
    if (lines == 0) return noTemperature(plan.input);
    plan.rows = lines * plan.fluids.size();
    return std::nullopt;
  }
  for (std::size_t f = 0; f < plan.fluids.size(); ++f) {
    const Points& points = plan.tables[f];
    const FluidEntry& fluid = *plan.fluids[f];
    if (const auto r =
            firstRefused(fluid, points, plan.unit, plan.outOfRange == OutOfRange::Refuse))
      return refused(fluid, r->text, plan.unitText, r->outcome);
    if (!text) continue;
    for (std::uint64_t i = 0; i < points.size(); ++i) {
      plan.layout.givenWidth = std::max(plan.layout.givenWidth, trimBlanks(points.text(i)).size());
    }
  }
  return std::nullopt;
}

void listFluids(std::ostream& out) {
  out << "name      fluid                   interval (K)\n";
  for (const FluidEntry* f : kFluidTable) {
    std::string line(f->shortName);
    line.resize(10, ' ');
    line += f->text;
    line.resize(34, ' ');
    line += std::string(f->lowText) + " < T < " + std::string(f->highText) + "\n";
    out << line;
  }
  out << "\nThe values stand for " << kPressure
      << "; how far each lies from reference data: " << kDocumentation << "/accuracy.md\n";
}

// --help, --version and --list are answered at once: the program ends with this code.
struct ExitNow {
  int code;
};

// The arguments as the parser should see them, and the texts to give back after it. A
// negative temperature is a temperature, "-.5" as well as "-0.5": the parser takes the first
// for an option, so it sees the second, and the text typed is restored after.
class TypedArguments {
 public:
  TypedArguments(int argc, const char* const* argv) {
    for (int i = 0; i < argc; ++i) {
      std::string a = argv[i];
      if (i > 0 && a.size() > 2 && a[0] == '-' && a[1] == '.' && readTemperature(a)) {
        restore_.emplace_back("-0" + a.substr(1), a);
        a = restore_.back().first;
      }
      seen_.push_back(std::move(a));
    }
    for (const std::string& a : seen_) pointers_.push_back(a.c_str());
  }
  int argc() const { return static_cast<int>(pointers_.size()); }
  const char* const* argv() const { return pointers_.data(); }
  void restore(std::string& text) const {
    for (const auto& [seen, typed] : restore_) {
      if (text == seen) text = typed;
    }
  }

 private:
  std::vector<std::string> seen_;
  std::vector<const char*> pointers_;
  std::vector<std::pair<std::string, std::string>> restore_;
};

// The options, each beside what it fills.
void defineOptions(CLI::App& app, Request& r, std::string& format, std::string& outOfRange,
                   bool& list) {
  // An option given twice takes its last value, as in GNU tools.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // Each description fits the 50 columns the help leaves it, so the help fits 80.
  const auto fitted = [](const std::string& text) { return wrapped(text, 50); };
  app.add_option("fluid", r.fluids, "Fluid, or several separated by commas, or all")->type_name("");
  app.add_option("temperatures", r.temperatures, "Temperatures in the unit of --unit; - reads them")
      ->type_name("");
  app.add_option("-u,--unit", r.unit,
                 "celsius (c), fahrenheit (f), kelvin (k, the\ndefault) or rankine (r); degC "
                 "and °C too")
      ->type_name("UNIT");
  app.add_option("--from", r.from, "First temperature of a range")->type_name("T");
  app.add_option("--to", r.to, "Last temperature of a range")->type_name("T");
  app.add_option("--step", r.step, "Step of a range")->type_name("S");
  app.add_option("--points", r.points, "Number of points of a range, both ends included")
      ->type_name("N");
  // The parser checks a name against the table, in any letter case; the help lists it.
  app.add_option("-f,--format", format, fitted(choices(kFormats)))
      ->check(CLI::IsMember(names(kFormats), CLI::ignore_case).description(""))
      ->type_name("FORMAT");
  app.add_flag("--exact", r.exact, "Shortest round-trip decimals, not the window's\ntexts");
  std::string keys;
  for (const std::string_view key : kColumnKeys)
    keys += (keys.empty() ? "" : ",") + std::string(key);
  app.add_option("--columns", r.columns, "The columns, in order, by their JSON keys:\n" + keys)
      ->type_name("LIST");
  app.add_flag("--no-header", r.noHeader, "No header line");
  app.add_flag("--decimal-comma", r.decimalComma,
               "CSV with ';' between fields and ',' as the\ndecimal sign");
  app.add_option("--out-of-range", outOfRange,
                 fitted("A point outside a fluid's interval: " + choices(kOutOfRange)))
      ->check(CLI::IsMember(names(kOutOfRange)).description(""))
      ->type_name("WHAT");
  app.add_option("--input", r.input, "Temperatures from FILE, one a line (- for\nstandard input)")
      ->type_name("FILE");
  app.add_option("--output-units", r.outputUnits,
                 "si (the default), engineering, us, or pairs such\nas mu=mPa*s,T=degC")
      ->type_name("UNITS");
  app.add_flag("--list", list, "The fluids with their short names and intervals");
  app.set_version_flag("--version", std::string(kProgram) + " " + kVersion);
  app.footer(footer());
  app.get_formatter()->column_width(30);
}

std::variant<Request, Failure, ExitNow> parse(int argc, const char* const* argv, std::ostream& out,
                                              std::ostream& err) {
  Request r;
  std::string format = "text", outOfRange = "refuse";
  bool list = false;
  CLI::App app{
      "Thermophysical properties of working fluids over a range of temperatures,\n"
      "with exactly the numbers and messages of the Calvoro window.",
      kProgram};
  defineOptions(app, r, format, outOfRange, list);
  const TypedArguments arguments(argc, argv);
  try {
    app.parse(arguments.argc(), arguments.argv());
  } catch (const CLI::CallForHelp& e) {
    return ExitNow{app.exit(e, out, err)};
  } catch (const CLI::CallForVersion& e) {
    return ExitNow{app.exit(e, out, err)};
  } catch (const CLI::ParseError& e) {
    return usage(e.what());
  }
  for (std::string& t : r.temperatures) arguments.restore(t);
  for (std::optional<std::string>* bound : {&r.from, &r.to, &r.step}) {
    if (*bound) arguments.restore(**bound);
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
  r.format = named(kFormats, format).format;
  r.outOfRange = named(kOutOfRange, outOfRange).choice;
  return r;
}

std::optional<Failure> tooManyRows(std::uint64_t rows) {
  if (rows <= kMaxRows) return std::nullopt;
  return usage("the table would have " + std::to_string(rows) + " rows, more than the " +
               std::to_string(kMaxRows) + " it may have");
}

// The fluids, the points and the layout that a request names, or what is wrong with it.
std::variant<Plan, Failure> plan(const Request& r) {
  Plan p;
  auto fluids = chooseFluids(r.fluids);
  if (auto* f = std::get_if<Failure>(&fluids)) return *f;
  p.fluids = std::get<std::vector<const FluidEntry*>>(std::move(fluids));
  const std::optional<std::string_view> unit = findUnit(r.unit);
  if (!unit) {
    const auto near = closestUnitName(r.unit);
    return Failure{kUsage,
                   "unknown unit " + inQuotes(r.unit) +
                       (near ? ", did you mean " + inQuotes(*near) + "?" : std::string(".")) +
                       " Valid: celsius (c, degC, °C), fahrenheit (f, degF, °F), kelvin (k), "
                       "rankine (r, degR, °R)."};
  }
  p.unitText = *unit;
  p.unit = unitOf(*unit);

  auto points = choosePoints(r, p.fluids, *unit);
  if (auto* f = std::get_if<Failure>(&points)) return *f;
  Chosen& chosen = std::get<Chosen>(points);
  p.source = chosen.source;
  p.tables = std::move(chosen.tables);
  p.input = std::move(chosen.input);
  for (const Points& t : p.tables) p.rows += t.size();
  // Listed points and ranges are counted now, a file's lines once the check has read them.
  if (auto f = tooManyRows(p.rows)) return *f;
  p.outOfRange = r.outOfRange;

  TableLayout& layout = p.layout;
  try {
    layout.units = OutputUnits::parse(r.outputUnits);
  } catch (const OutputUnitsError& e) {
    return usage(std::string("--output-units: ") + e.what());
  }
  layout.format = r.format;
  layout.exact = r.exact;
  layout.unit = *unit;
  if (!r.columns.empty()) {
    auto picked = chooseColumns(r.columns);
    if (auto* f = std::get_if<Failure>(&picked)) return *f;
    layout.columns = std::get<std::vector<std::size_t>>(picked);
  }
  layout.header = !r.noHeader;
  if (r.decimalComma && r.format != Format::Csv)
    return usage("--decimal-comma is for --format csv");
  layout.decimalComma = r.decimalComma;
  for (const FluidEntry* f : p.fluids)
    layout.fluidWidth = std::max(layout.fluidWidth, f->text.size());
  if (auto f = check(p)) return *f;
  if (auto f = tooManyRows(p.rows)) return *f;
  return p;
}

// Rows done of the total, on standard error a few times a second, for a long table and only
// when standard error is a terminal that the table itself is not written to; cleared at the
// end, and on an interrupt before the program ends as the signal ends it.
class Progress {
 public:
  Progress(std::ostream& err, std::uint64_t total)
      : err_(err),
        total_(total),
        shown_(total > kLongTable && &err == &std::cerr && ownTerminal()) {
    if (!shown_) return;
    struct sigaction clearing {};
    clearing.sa_handler = clearAndEnd;
    sigemptyset(&clearing.sa_mask);
    sigaction(SIGINT, &clearing, &previous_[0]);
    sigaction(SIGTERM, &clearing, &previous_[1]);
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress() {
    clear();
    if (!shown_) return;
    sigaction(SIGINT, &previous_[0], nullptr);
    sigaction(SIGTERM, &previous_[1], nullptr);
  }

  void tick() {
    ++done_;
    if (!shown_ || done_ % 4096 != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(250)) return;
    last_ = now;
    // Marked before it is drawn, and drawn in one write: a signal at any moment finds a line
    // to clear, and clears all of it.
    drawn_ = true;
    drawnOnTerminal = 1;
    const std::string line = "\r" + std::string(kProgram) + ": " + std::to_string(done_) + " of " +
                             std::to_string(total_) + " rows";
    err_.write(line.data(), static_cast<std::streamsize>(line.size()));
    err_.flush();
  }
  void clear() {
    if (!drawn_) return;
    // Unmarked only once cleared: a signal in between clears the line once more, which shows
    // nothing.
    err_ << "\r\033[K" << std::flush;
    drawn_ = false;
    drawnOnTerminal = 0;
  }

 private:
  static constexpr std::uint64_t kLongTable = 1'000'000;

  // Standard error is a terminal, and standard output is not the same one: rows written
  // there would run on after the progress text.
  static bool ownTerminal() {
    if (isatty(STDERR_FILENO) != 1) return false;
    if (isatty(STDOUT_FILENO) != 1) return true;
    struct stat out {
    }, err{};
    return fstat(STDOUT_FILENO, &out) != 0 || fstat(STDERR_FILENO, &err) != 0 ||
           out.st_rdev != err.st_rdev;
  }

  // Async-signal-safe: one write, then the signal's own end, with its usual status.
  static void clearAndEnd(int signal) {
    if (drawnOnTerminal) {
      const char clearLine[] = "\r\033[K";
      [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, clearLine, sizeof clearLine - 1);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  static inline volatile std::sig_atomic_t drawnOnTerminal = 0;

  std::ostream& err_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_{};
  struct sigaction previous_[2]{};
};

// What the system said about the write that failed, if it said anything.
Failure writeFailure() {
  const int cause = errno;
  std::string message = "the output could not be written";
  if (cause != 0) message += std::string(": ") + std::strerror(cause);
  return {kWriteFailed, message + "."};
}

// The table's text to a stream, whose state tells after each row whether the writes went
// through.
class StreamSink final : public TableSink {
 public:
  explicit StreamSink(std::ostream& out) : out_(out) {}
  void write(std::string_view text) override {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  }

 private:
  std::ostream& out_;
};

// Writes the rows of a checked plan, each as its point is computed.
class RowWriter {
 public:
  RowWriter(const Plan& plan, std::ostream& out, std::ostream& err)
      : plan_(plan), out_(out), sink_(out), writer_(sink_, plan.layout), progress_(err, plan.rows) {
    for (std::size_t i = 0; i < kQuantities; ++i) into_[i] = &values_[i];
    // T, which a refusal is found on, and the quantities the table shows: no other is computed.
    const auto all = quantityColumns(into_);
    for (std::size_t i = 0; i < kQuantities; ++i) {
      if (i == 0 || writer_.shows(i)) columns_[computed_++] = all[i];
    }
  }

  void header() { writer_.header(); }
  void finish() {
    progress_.clear();
    writer_.finish();
  }
  std::uint64_t skipped() const { return skipped_; }

  // The row of one point; a failure ends the table.
  std::optional<Failure> point(const FluidEntry& fluid, std::string_view text) {
    progress_.tick();
    const Outcome outcome =
        computePoint(fluid, text, plan_.unit, std::span<const Column>(columns_.data(), computed_));
    errno = 0;  // so that a reason given is the write's
    if (outcome == Outcome::Computed) {
      writer_.row(fluid.text, text, values_);
    } else if (refuses(outcome, plan_.outOfRange == OutOfRange::Refuse)) {
      progress_.clear();
      // Checked before the first row but from standard input, which is checked here.
      return refused(fluid, text, plan_.unitText, outcome);
    } else if (plan_.outOfRange == OutOfRange::Skip) {
      ++skipped_;
    } else {
      writer_.emptyRow(fluid.text, text, toKelvin(*readTemperature(text), plan_.unit));
    }
    // The first failed write ends the table: nothing more is computed for nobody to read.
    if (!out_) {
      const Failure failed = writeFailure();
      progress_.clear();
      return failed;
    }
    return std::nullopt;
  }

 private:
  const Plan& plan_;
  std::ostream& out_;
  StreamSink sink_;
  TableWriter writer_;
  Progress progress_;
  std::array<double, kQuantities> values_{};
  std::array<double*, kQuantities> into_{};
  std::array<Column, kQuantities> columns_{};
  std::size_t computed_ = 0;
  std::uint64_t skipped_ = 0;
};

// Every row of a checked plan: fluid by fluid, or from standard input line by line, each
// line's row for every fluid as the line arrives. The exit code, or what ended the table.
std::variant<ExitCode, Failure> writeRows(const Plan& p, std::istream& in, std::ostream& out,
                                          std::ostream& err) {
  RowWriter rows(p, out, err);
  std::optional<Failure> failure;
  if (p.source == Source::StandardInput) {
    // Untied for the table, or each line read would flush the rows before it (std::cin is
    // tied to std::cout): the rows go out before a read that may wait, as decided below.
    struct Untied {
      std::istream& in;
      std::ostream* tie;
      ~Untied() { in.tie(tie); }
    } untied{in, in.tie(nullptr)};
    // The header waits for the first temperature, so that an empty input writes nothing.
    std::uint64_t lines = 0;
    const bool whole = forEachLine(in, [&](std::string_view text) {
      if (++lines > kMaxRows) {
        failure = tooManyLines();
        return false;
      }
      if (lines == 1) rows.header();
      for (const FluidEntry* f : p.fluids) {
        if ((failure = rows.point(*f, text))) return false;
      }
      // Before a read that may wait for the producer, the rows so far go out: a reader at the
      // other end of a pipe has each row as soon as its line has come, and a fast producer
      // costs no write per row.
      if (in.rdbuf()->in_avail() <= 0) out.flush();
      return true;
    });
    if (!failure && !whole) failure = brokenInput("-");
    if (!failure && lines == 0) failure = noTemperature("-");
  } else {
    rows.header();
    for (std::size_t f = 0; f < p.fluids.size() && !failure; ++f) {
      const FluidEntry& fluid = *p.fluids[f];
      if (p.source == Source::Points) {
        const Points& points = p.tables[f];
        for (std::uint64_t i = 0; i < points.size() && !failure; ++i) {
          failure = rows.point(fluid, trimBlanks(points.text(i)));
        }
        continue;
      }
      auto opened = openInput(p.input);
      if (auto* f = std::get_if<Failure>(&opened)) return *f;
      const bool whole = forEachLine(*std::get<0>(opened), [&](std::string_view text) {
        return !(failure = rows.point(fluid, text));
      });
      if (!failure && !whole) failure = brokenInput(p.input);
    }
  }
  if (failure) return *failure;
  rows.finish();
  errno = 0;
  out.flush();
  if (!out) return writeFailure();
  if (rows.skipped() > 0) {
    err << kProgram << ": "
        << (rows.skipped() == 1 ? std::string("1 row lies outside its fluid's interval and was")
                                : std::to_string(rows.skipped()) +
                                      " rows lie outside their fluid's interval and were")
        << " left out.\n";
  }
  return kSuccess;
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
    if (!out) return fail(writeFailure());
    return done->code;
  }
  auto planned = plan(std::get<Request>(parsed));
  if (auto* f = std::get_if<Failure>(&planned)) return fail(*f);
  const auto written = writeRows(std::get<Plan>(planned), in, out, err);
  if (auto* f = std::get_if<Failure>(&written)) return fail(*f);
  return std::get<ExitCode>(written);
}

int runTable(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  std::istringstream nothing;
  return runTable(argc, argv, nothing, out, err);
}

}  // namespace calvoro
