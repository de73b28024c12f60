/*
 * Turns a command line into a Request, a Failure or an ExitNow, and writes the help, the version
 * and the fluid list itself. parse() gives the parser arguments rewritten by TypedArguments, lets
 * it fill a Request and three local values through references, and then puts the typed texts back
 * before anything reads them. After that it answers --list and turns the format and out-of-range
 * names into their table entries. The help is built from the same tables the names are checked
 * against, so a new row shows up in both. Fluids, units, columns and temperatures leave here as
 * text that has not been checked.
 */
#include "cli/table_request.h"

#include <CLI/CLI.hpp>
#include <string_view>
#include <utility>

#include "calc/fluids.h"
#include "calc/lookup.h"
#include "calc/points.h"
#include "calc/properties.h"
#include "calc/temperature_text.h"
#include "calc/temperature_units.h"
#include "calc/words.h"
#include "calvoro/version.h"
#include "present/table_columns.h"
#include "units/output_units.h"

namespace calvoro::table {

namespace {

// The name must be in lower case, since named() lowers only the text it is given. An empty says
// adds no parentheses in the help.
struct OutOfRangeRow {
  std::string_view name;
  OutOfRange choice;
  std::string_view says;
};
// The default is set in three places that must agree: the words in the first row, the initial text
// in parse() and the initial value in Request.
constexpr OutOfRangeRow kOutOfRange[] = {
    {"refuse", OutOfRange::Refuse, "no table, the default"},
    {"skip", OutOfRange::Skip, ""},
    {"empty", OutOfRange::Empty, ""},
};

// "a (says), b, or c": the names of a table of choices, for a help text.
template <typename Rows>
std::string choices(const Rows& rows) {
  std::string text;
  const std::size_t n = std::size(rows);
  for (std::size_t i = 0; i < n; ++i) {
    // The last name gets "or", with a comma before it only when there are more than two names: two
    // rows give "a or b", three give "a, b, or c". A single row is just its name, because the test
    // for the first row comes first.
    text += i == 0 ? "" : i + 1 == n ? (n > 2 ? ", or " : " or ") : ", ";
    text += rows[i].name;
    if (!rows[i].says.empty()) text += " (" + std::string(rows[i].says) + ")";
  }
  return text;
}

// The names of a table of choices, for the parser to check a name against.
template <typename Rows>
std::vector<std::string> names(const Rows& rows) {
  std::vector<std::string> all;
  for (const auto& row : rows) all.emplace_back(row.name);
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

// The words between @ signs are marks that footer() replaces. Each mark and its fill() call must
// be added or removed together.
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
@MAX_ROWS@ rows.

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
    // Replaces the first occurrence only. A mark that is not in the text makes replace() throw
    // std::out_of_range, because find() then returns npos.
    text.replace(text.find(mark), mark.size(), with);
  };
  std::string fluids;
  for (const FluidEntry* f : kFluidTable) {
    fluids += (fluids.empty() ? "" : ", ") + std::string(f->shortName);
  }
  // The first line's indent is put in front by hand, as the mark stands at the start of its line.
  fill("@FLUIDS@", "  " + wrapped(fluids, 79, "  "));
  fill("@MAX_ROWS@", std::to_string(kMaxRows));
  std::string properties, others;
  for (const PropertyRow& p : kProperties) {
    std::string key(p.key);
    // Pads the key to a column of 8, but would also cut a longer one. A key needs at most 7
    // characters to keep a blank before the name.
    key.resize(8, ' ');
    properties += "    " + key + std::string(p.name) + ", " + std::string(p.unit) + "\n";
    if (!p.defaultColumn) others += (others.empty() ? "" : ", ") + std::string(p.key);
  }
  // Drops the last line end, since the footer has its own after the mark. This relies on there
  // being at least one property.
  properties.pop_back();
  fill("@PROPERTIES@", properties);
  // The mark stands at the end of a sentence, so its text brings its own line break. With nothing
  // to tell it becomes empty and leaves no blank line behind.
  fill("@OTHER_COLUMNS@",
       others.empty() ? "" : "\n  " + wrapped("Only --columns gives " + others + ".", 77, "  "));
  const std::pair<std::string_view, std::string_view> presets[] = {
      {"@SI@", "si"}, {"@ENGINEERING@", "engineering"}, {"@US@", "us"}};
  for (const auto& [mark, name] : presets) {
    // Each continued under the first, after the preset's name.
    std::string pairs = OutputUnits::presetText(name);
    // 15 is the width of what stands before each mark in the footer: two blanks, the longest name
    // "engineering" with 11 letters, and two more blanks. That leaves 64 of the 79 columns for the
    // pairs.
    fill(mark, wrapped(pairs, 79 - 15, std::string(15, ' ')));
  }
  return text;
}

// Every message is a sentence.
std::string sentence(std::string message) {
  // "no fluid given" gets a full stop, while a message that already ends in a full stop or
  // question mark keeps its ending. An empty message stays empty, which also keeps back() from
  // being called on it.
  if (!message.empty() && message.back() != '.' && message.back() != '?') message += '.';
  return message;
}

}  // namespace

// Callers pass the bare message: the full stop and the pointer to --help are added here.
Failure usage(std::string message) {
  return {kUsage,
          sentence(std::move(message)) + "\nTry '" + kProgram + " --help' for more information."};
}

namespace {

void listFluids(std::ostream& out) {
  out << "name      fluid                   interval (K)\n";
  for (const FluidEntry* f : kFluidTable) {
    std::string line(f->shortName);
    // The widths 10 and 34 match the heading line above. resize() counts bytes and cuts as well as
    // pads, so a short name must stay below 10 bytes, and the name column with the fluid's text
    // below 34, to keep a blank before the next column.
    line.resize(10, ' ');
    line += f->text;
    line.resize(34, ' ');
    line += std::string(f->lowText) + " < T < " + std::string(f->highText) + "\n";
    out << line;
  }
  out << "\nThe values stand for " << kPressure
      << "; how far each lies from reference data: " << kDocumentation << "/accuracy.md\n";
}

// The arguments as the parser should see them, and the texts to give back after it. A
// negative temperature is a temperature, "-.5" as well as "-0.5": the parser takes the first
// for an option, so it sees the second, and the text typed is restored after.
class TypedArguments {
 public:
  TypedArguments(int argc, const char* const* argv) {
    for (int i = 0; i < argc; ++i) {
      std::string a = argv[i];
      // The program's name is left alone, and readTemperature() keeps anything that is not a
      // number as it was typed. "-.5" becomes "-0" followed by ".5", so the parser sees "-0.5".
      if (i > 0 && a.size() > 2 && a[0] == '-' && a[1] == '.' && readTemperature(a)) {
        restore_.emplace_back("-0" + a.substr(1), a);
        a = restore_.back().first;
      }
      seen_.push_back(std::move(a));
    }
    // Done only once seen_ is complete: a vector that grows moves its strings, and a short
    // string's characters move with it, so pointers taken earlier would dangle.
    for (const std::string& a : seen_) pointers_.push_back(a.c_str());
  }
  int argc() const { return static_cast<int>(pointers_.size()); }
  const char* const* argv() const { return pointers_.data(); }
  void restore(std::string& text) const {
    for (const auto& [seen, typed] : restore_) {
      // A text that matches no pair is left as it is. A restored text begins with "-." and every
      // seen one with "-0.", so it cannot match a later pair.
      if (text == seen) text = typed;
    }
  }

 private:
  std::vector<std::string> seen_;
  // These point into seen_, so they hold only while this object lives, and a copy of it would
  // still point into the first one's strings.
  std::vector<const char*> pointers_;
  std::vector<std::pair<std::string, std::string>> restore_;
};

// A unit's spellings from the core's lookup, its letter lowered as a person types it:
// "c, degC, °C".
std::vector<std::string> typedSpellingsOf(std::string_view unitText) {
  std::vector<std::string> all;
  for (const std::string_view s : spellingsOf(unitText)) {
    // Only a one-letter spelling is lowered. Longer ones such as "degC" keep their capitals.
    all.push_back(s.size() == 1 ? lowerCase(s) : std::string(s));
  }
  return all;
}

// "celsius (c), fahrenheit (f), kelvin (k, the default) or rankine (r); degC and °C too".
std::string unitsHelp() {
  std::string text;
  for (std::size_t i = 0; i < kUnitList.size(); ++i) {
    const std::string_view unit = kUnitList[i];
    text += i == 0 ? "" : i + 1 == kUnitList.size() ? " or " : ", ";
    // Takes the first spelling as the short one, so each unit needs at least one in the lookup.
    text += lowerCase(unit) + " (" + typedSpellingsOf(unit)[0] +
            (unit == kKelvin ? ", the default" : "") + ")";
  }
  const std::vector<std::string> celsius = typedSpellingsOf(kCelsius);
  text += "; ";
  // Starts at 1 because the first spelling is already shown in parentheses after the unit's name.
  for (std::size_t i = 1; i < celsius.size(); ++i) text += (i > 1 ? " and " : "") + celsius[i];
  return text + " too";
}

}  // namespace

// Gives every spelling of each unit, where the help text shows the first of each and the rest for
// Celsius alone.
std::string validUnits() {
  std::string text;
  for (const std::string_view unit : kUnitList) {
    text += (text.empty() ? "" : ", ") + lowerCase(unit) + " (";
    const char* between = "";
    for (const std::string& s : typedSpellingsOf(unit)) {
      text += between + s;
      between = ", ";
    }
    text += ")";
  }
  return text;
}

namespace {

// The options, each beside what it fills.
void defineOptions(CLI::App& app, Request& r, std::string& format, std::string& outOfRange,
                   bool& list) {
  // An option given twice takes its last value, as in GNU tools.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // Each description fits the 50 columns the help leaves it, so the help fits 80.
  const auto fitted = [](const std::string& text) { return wrapped(text, 50); };
  // The two positional arguments are filled in the order they are added, so the fluid must come
  // before the temperatures. The parser writes through references to the request and the locals of
  // parse(), which must outlive the parsing.
  app.add_option("fluid", r.fluids, "Fluid, or several separated by commas, or all")->type_name("");
  app.add_option("temperatures", r.temperatures, "Temperatures in the unit of --unit; - reads them")
      ->type_name("");
  app.add_option("-u,--unit", r.unit, fitted(unitsHelp()))->type_name("UNIT");
  app.add_option("--from", r.from, "First temperature of a range")->type_name("T");
  app.add_option("--to", r.to, "Last temperature of a range")->type_name("T");
  app.add_option("--step", r.step, "Step of a range")->type_name("S");
  // Kept as text, so a number that is not whole passes the parser and is refused when the range is
  // made.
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
  // The empty description stops the parser from adding its own list of the names to the help,
  // which already has them from choices().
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
  // Built on each run before any argument is read, and outside the try block in parse(), so an
  // exception from it would leave parse() even when no help was asked for.
  app.footer(footer());
  // 30 columns for the option names leave the 50 that the descriptions are wrapped to. Change both
  // together.
  app.get_formatter()->column_width(30);
}

}  // namespace

std::variant<Request, Failure, ExitNow> parse(int argc, const char* const* argv, std::ostream& out,
                                              std::ostream& err) {
  Request r;
  // The parser checks only names that are given, so these initial ones must themselves be in the
  // tables.
  std::string format = "text", outOfRange = "refuse";
  bool list = false;
  CLI::App app{
      "Thermophysical properties of working fluids over a range of temperatures,\n"
      "with exactly the numbers and messages of the Calvoro window.",
      kProgram};
  defineOptions(app, r, format, outOfRange, list);
  const TypedArguments arguments(argc, argv);
  // The requests for help and version are themselves kinds of ParseError, so they must be caught
  // first, or --help would end as a usage error. For a real error nothing is printed here: the
  // message travels in the Failure.
  try {
    app.parse(arguments.argc(), arguments.argv());
  } catch (const CLI::CallForHelp& e) {
    return ExitNow{app.exit(e, out, err)};
  } catch (const CLI::CallForVersion& e) {
    return ExitNow{app.exit(e, out, err)};
  } catch (const CLI::ParseError& e) {
    return usage(e.what());
  }
  // Without this a temperature typed as "-.5" would appear in the table as "-0.5", though the
  // table shows it as given.
  for (std::string& t : r.temperatures) arguments.restore(t);
  for (std::optional<std::string>* bound : {&r.from, &r.to, &r.step}) {
    if (*bound) arguments.restore(**bound);
  }
  // Tested before the missing fluid, since --list needs none. Only a fluid or temperatures beside
  // it are refused; other valid options are accepted and have no effect.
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
    // Both ways of asking for standard input now look the same: no temperatures, and "-" as the
    // input. A "-" beside other temperatures, or together with --input, stays in the list as
    // typed.
    r.temperatures.clear();
    r.input = "-";
  }
  r.format = formatNamed(format);  // the parser has checked the name
  r.outOfRange = named(kOutOfRange, outOfRange).choice;
  return r;
}

}  // namespace calvoro::table
