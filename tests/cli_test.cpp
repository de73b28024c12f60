// calvoro-table, run in-process: its arguments, its formats, its refusals, and that every
// row is what the window shows for the same three texts.

#include <gtest/gtest.h>

#include <charconv>
#include <sstream>
#include <string>
#include <vector>

#include "calc/calc_state.h"
#include "calc/fluids.h"
#include "calc/lookup.h"
#include "calc/points.h"
#include "calc/properties.h"
#include "calc/temperature_units.h"
#include "calc/words.h"
#include "cli/table_formats.h"
#include "cli/table_program.h"
#include "present/simplify.h"
#include "present/table_columns.h"
#include "tests/expected_messages.h"
#include "tests/fake_window.h"

using namespace calvoro;

namespace {

// What one run of the program leaves behind: its exit code and everything it wrote to its two
// streams.
struct Outcome {
  int code;
  std::string out;
  std::string err;
};

// Runs the program in this process with string streams in place of the real ones. The program's
// name goes in front, because a command line has it as argument 0 and the user's arguments begin
// at 1.
Outcome table(std::vector<std::string> args) {
  args.insert(args.begin(), "calvoro-table");
  // These pointers lead into the strings of args, so args must not change from here until runTable
  // has returned.
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int code = runTable(static_cast<int>(argv.size()), argv.data(), out, err);
  return {code, out.str(), err.str()};
}

// Keeps empty parts: "a,,b" gives three, "a," gives "a" and "", and an empty text gives one empty
// part. It knows nothing of CSV quotes, so it fits only rows whose cells hold no comma, as those
// read below.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  for (std::size_t end; (end = text.find(separator, begin)) != std::string::npos; begin = end + 1) {
    parts.push_back(text.substr(begin, end - begin));
  }
  // What follows the last separator, or the whole text if there was none.
  parts.push_back(text.substr(begin));
  return parts;
}

// Lines ended by LF or, as in CSV, by CR LF.
std::vector<std::string> lines(const std::string& text) {
  // The line end after the last line leaves one empty part, which is dropped, so "a\r\nb\r\n"
  // gives "a" and "b". Only that one is dropped: an empty line in the middle is kept and counted.
  std::vector<std::string> all = split(text, '\n');
  if (!all.empty() && all.back().empty()) all.pop_back();
  for (std::string& line : all) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  return all;
}

// The second column of each data row of a CSV table: the temperatures as given.
std::vector<std::string> temperatures(const Outcome& run) {
  std::vector<std::string> given;
  const auto rows = lines(run.out);
  // Starts at 1 to pass over the header. An output with no lines gives an empty list.
  for (std::size_t i = 1; i < rows.size(); ++i) given.push_back(split(rows[i], ',')[1]);
  return given;
}

// Water at 20, 30 and 40 Celsius, from the written steps in Python floats and decimals
// (tests/reference_values.py), not from this code.
const char* const kWaterCelsius[3][10] = {
    {"20", "293.15", "997.7847355", "9.7719711e-4", "9.7936666e-7", "4.07644e3", "0.6047472",
     "6.5870256", "1.4868117e-7", "2.2046511e-4"},
    {"30", "303.15", "995.183106", "7.7732652e-4", "7.8108894e-7", "4.0701827e3", "0.6194139",
     "5.1078299", "1.5291992e-7", "3.0113134e-4"},
    {"40", "313.15", "991.8039451", "6.3544007e-4", "6.4069121e-7", "4.0673031e3", "0.6324691",
     "4.0864087", "1.5678589e-7", "3.7863926e-4"},
};

// The arguments that ask for just the three rows of kWaterCelsius. They name no format, so each
// test adds its own.
const std::vector<std::string> kWaterRange = {"water", "--unit", "c",      "--from", "20",
                                              "--to",  "40",     "--step", "10"};

// Takes its lists by value, so a shared constant such as kWaterRange is not changed by what a test
// adds to it.
std::vector<std::string> with(std::vector<std::string> args, std::vector<std::string> more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Compares the whole output, so a stray blank, a missing CR or an additional line fails as much as
// a wrong digit does.
TEST(TableFormats, CsvIsOneQuotedHeaderAndOneLinePerPointEndedByCrLf) {
  std::string expected =
      "fluid,T given,T (K),rho (kg/m^3),mu (kg/(m*s)),nu (m^2/s),cp (J/(kg*K)),"
      "k (W/(m*K)),Pr (1),alpha (m^2/s),beta (1/K)\r\n";
  for (const auto& row : kWaterCelsius) {
    expected += "Water";
    for (const char* cell : row) expected += std::string(",") + cell;
    expected += "\r\n";
  }
  const Outcome run = table(with(kWaterRange, {"--format", "csv"}));
  EXPECT_EQ(run.code, kSuccess);
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, "");
}

// Differs from CSV in the line end as well as in the separator: here it is a lone LF.
TEST(TableFormats, TsvSeparatesByTabs) {
  std::string expected =
      "fluid\tT given\tT (K)\trho (kg/m^3)\tmu (kg/(m*s))\tnu (m^2/s)\tcp (J/(kg*K))\t"
      "k (W/(m*K))\tPr (1)\talpha (m^2/s)\tbeta (1/K)\n";
  for (const auto& row : kWaterCelsius) {
    expected += "Water";
    for (const char* cell : row) expected += std::string("\t") + cell;
    expected += "\n";
  }
  EXPECT_EQ(table(with(kWaterRange, {"--format", "tsv"})).out, expected);
}

TEST(TableFormats, JsonIsAnArrayOfObjectsWithTheTextsAsStrings) {
  const char* const keys[] = {"T", "T_K", "rho", "mu", "nu", "cp", "k", "Pr", "alpha", "beta"};
  std::string expected = "[";
  for (const auto& row : kWaterCelsius) {
    // A size of 1 means that only the opening bracket has been written, so the first object gets
    // no comma before it.
    expected += expected.size() == 1 ? "\n" : ",\n";
    expected += "{\"fluid\":\"Water\"";
    for (std::size_t i = 0; i < 10; ++i) {
      expected += std::string(",\"") + keys[i] + "\":\"" + row[i] + "\"";
      // The unit belongs right after the temperature as given. It is no cell of kWaterCelsius, so
      // it is put in by hand.
      if (i == 0) expected += ",\"unit\":\"Celsius\"";
    }
    expected += "}";
  }
  expected += "\n]\n";
  EXPECT_EQ(table(with(kWaterRange, {"--format", "json"})).out, expected);
}

// No --format is given, so this also fixes that text is the default. The numbers are set to the
// right, so that the cells of a column end under the end of its heading.
TEST(TableFormats, TextAlignsEveryColumnUnderItsHeader) {
  const std::string expected =
      "fluid  T given        T (K)   rho (kg/m^3)  mu (kg/(m*s))     nu (m^2/s)  cp (J/(kg*K))"
      "    k (W/(m*K))         Pr (1)  alpha (m^2/s)     beta (1/K)\n"
      "Water       20       293.15    997.7847355   9.7719711e-4   9.7936666e-7      4.07644e3"
      "      0.6047472      6.5870256   1.4868117e-7   2.2046511e-4\n"
      "Water       30       303.15     995.183106   7.7732652e-4   7.8108894e-7    4.0701827e3"
      "      0.6194139      5.1078299   1.5291992e-7   3.0113134e-4\n"
      "Water       40       313.15    991.8039451   6.3544007e-4   6.4069121e-7    4.0673031e3"
      "      0.6324691      4.0864087   1.5678589e-7   3.7863926e-4\n";
  EXPECT_EQ(table(kWaterRange).out, expected);
}

// Every format of the table, the ones above and any added later: each row holds every value
// of its point, one line or object a row, and --help names the format.
TEST(TableFormats, EveryFormatWritesEveryValueOfEveryRow) {
  const std::string help = table({"--help"}).out;
  // Goes through the program's own list, so a new format is tested without a change here, provided
  // that it writes one line for each row.
  for (const TableFormat& format : kFormats) {
    const std::string name(format.name);
    EXPECT_NE(help.find(name), std::string::npos) << name << " is not in --help";
    const Outcome run = table(with(kWaterRange, {"--format", name, "--no-header"}));
    ASSERT_EQ(run.code, kSuccess) << name << ": " << run.err;
    std::vector<std::string> rows;
    for (const std::string& line : lines(run.out)) {
      // Lines without the fluid's name, such as the brackets around a JSON array, are no rows.
      if (line.find("Water") != std::string::npos) rows.push_back(line);
    }
    // Must end the test when the counts differ, because the loop uses the row's number as an index
    // into kWaterCelsius.
    ASSERT_EQ(rows.size(), std::size(kWaterCelsius)) << name << ":\n" << run.out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (const char* value : kWaterCelsius[r]) {
        // Looks for the value anywhere in the line, since each format sets its cells apart in its
        // own way. The exact layout is left to the tests of the single formats.
        EXPECT_NE(rows[r].find(value), std::string::npos)
            << name << ": " << value << " in " << rows[r];
      }
    }
  }
}

// Whatever the fluid, unit and temperature, a row holds what the window shows for them.
TEST(TableRows, AreTheWindowsTextsAndExactDoubles) {
  struct Case {
    const char* fluid;  // the window's text
    const char* unit;   // calvoro-table's name and the window's text
    const char* windowUnit;
    const char* temperature;
  };
  // Every fluid but water, which the tests above cover, with the unit given as a letter or a full
  // name. The temperatures vary the spelling too: "2.5e2" is 250, " 75 " has blanks around it and
  // "+.5" has a sign and no leading zero.
  const Case cases[] = {
      {"Air", "k", "Kelvin", "499.5"},
      {"Carbon Dioxide", "fahrenheit", "Fahrenheit", "77"},
      {"Argon", "R", "Rankine", "360"},
      {"Helium", "celsius", "Celsius", "-40.25"},
      {"Nitrogen", "kelvin", "Kelvin", "2.5e2"},
      {"Ethylene Glycol (pure)", "k", "Kelvin", "418.61979745777046"},
      {"Ethylene Glycol(50%)", "c", "Celsius", " 75 "},
      {"Ethylene Glycol(30%)", "c", "Celsius", "+.5"},
  };
  for (const Case& c : cases) {
    // The reference: the same texts put through the window's calculation. If it gave a message
    // there would be no results to compare with, so the assertion below ends the test.
    const Press p = press(c.temperature, c.windowUnit, c.fluid);
    ASSERT_TRUE(p.window.messages.empty()) << c.fluid;

    // Two runs for each point, since the shown texts are rounded and only --exact gives digits
    // that lead back to the double. Index 1 is the data row below the header.
    const auto shown =
        split(lines(table({c.fluid, c.temperature, "-u", c.unit, "-f", "csv"}).out)[1], ',');
    const auto exact = split(
        lines(table({c.fluid, c.temperature, "-u", c.unit, "-f", "csv", "--exact"}).out)[1], ',');
    // The default columns: fluid, T, T_K, then the properties the catalogue makes default.
    const std::vector<std::size_t> columns = defaultColumns();
    // Both sizes are asserted because the loop uses one index for the columns and for both rows.
    ASSERT_EQ(shown.size(), columns.size()) << c.fluid;
    ASSERT_EQ(exact.size(), columns.size()) << c.fluid;
    EXPECT_EQ(shown[0], c.fluid);
    const CalcState& s = p.state;
    // Starts behind the fluid and the temperature as given, which are no quantities. Column 2 is
    // T_K, so 2 - 2 = 0 gives T itself.
    for (std::size_t at = 2; at < columns.size(); ++at) {
      const std::size_t i = columns[at] - 2;  // T_K is quantity 0
      double read = 0;
      // The text must read back as the very double in the window's record, so the comparison below
      // has no tolerance.
      std::from_chars(exact[at].data(), exact[at].data() + exact[at].size(), read);
      EXPECT_EQ(read, s[quantityField(i)]) << c.fluid << ", column " << at;
      // Quantity i is row i - 1 of kProperties, because quantity 0 is T. A property without a box
      // in the window has no text there, so only its exact value is compared.
      if (i > 0 && kProperties[i - 1].box) {
        EXPECT_EQ(shown[at], p.window.results[i - 1]) << c.fluid << ", column " << at;
      }
    }
  }
}

struct ArgumentCase {
  const char* name;
  std::vector<std::string> args;
  int code;
  std::string err;                 // the whole of standard error
  std::vector<std::string> given;  // on success, the temperatures of the rows
};

// Has to stand in the namespace of ArgumentCase, where GoogleTest looks for it; a failed case is
// then printed by its name.
void PrintTo(const ArgumentCase& c, std::ostream* os) {
  *os << c.name;
}

class TableArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(TableArguments, GiveTheirRowsOrOneMessageAndNoTable) {
  const ArgumentCase& c = GetParam();
  // The format is added to every case, so a case must not bring its own; temperatures() depends on
  // the layout of CSV.
  const Outcome run = table(with(c.args, {"--format", "csv"}));
  EXPECT_EQ(run.code, c.code);
  // The whole of standard error, which on success has to be empty.
  EXPECT_EQ(run.err, c.err);
  if (c.code == kSuccess) {
    EXPECT_EQ(temperatures(run), c.given);
  } else {
    EXPECT_EQ(run.out, "") << "a refused table writes nothing at all";
  }
}

// Begins with the full stop that ends the message in front of it, so the texts given to usageError
// carry none.
constexpr const char* kTryHelp = ".\nTry 'calvoro-table --help' for more information.\n";
std::string usageError(const std::string& message) {
  return "calvoro-table: " + message + kTryHelp;
}
// The valid names are written out here and not taken from the catalogue, so a fluid added there
// changes this text as well.
const std::string kUnknownWatr =
    "calvoro-table: unknown fluid \"watr\", did you mean \"water\"? Valid: all, air, water, co2, "
    "argon, helium, nitrogen, glycol, glycol50, glycol30, or a name from --list.\n";
// What a refusal of a point outside an interval adds on a line of its own.
const std::string kWayOut =
    "Leave such points out with --out-of-range skip, or give them empty rows with "
    "--out-of-range empty.\n";
const std::string kStepZero = usageError("--step is 0: it must lead from --from to --to");
const std::string kStepAway = usageError("--step leads away from --to: give it the other sign");
// From 300 to 400 in steps of 0.00001 are 10,000,000 steps, and both ends count, which makes one
// point more than the limit.
const std::string kTooMany =
    usageError("the range has 10000001 points, more than the 10000000 rows a table may have");
// Here the range alone is within the limit, but nine fluids at 5,000,000 points each make
// 45,000,000 rows: the limit holds for the whole table.
const std::string kAllTooMany =
    usageError("the table would have 45000000 rows, more than the 10000000 it may have");

// Adding 0.1 in doubles gives 0.30000000000000004, past the end 0.3, yet that point must be there.
// From 10 to 35 by 10 stops at 30, since 40 would be outside. Four points from 300 to 301 are
// three steps of a third, written with 15 digits. The step with too many digits has 37, one over
// the limit. Water alone gives 280 to 390, the tens between 273.16 and 393.16. With "20" and
// "200", one good point does not save the table: nothing is written.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableArguments,
    ::testing::Values(
        ArgumentCase{"ListedInCelsius",
                     {"water", "20", "40", "60", "--unit", "c"},
                     0,
                     "",
                     {"20", "40", "60"}},
        ArgumentCase{"ShortNameInAnyCase", {"GLYCOL50", "300"}, 0, "", {"300"}},
        ArgumentCase{"WindowTextInAnyCase", {"ethylene glycol(50%)", "300"}, 0, "", {"300"}},
        ArgumentCase{"NegativeFahrenheit", {"air", "-40", "-u", "F"}, 0, "", {"-40"}},
        ArgumentCase{"RangeEndsOnItsEnd",
                     {"water", "-u", "c", "--from", "10", "--to", "90", "--step", "10"},
                     0,
                     "",
                     {"10", "20", "30", "40", "50", "60", "70", "80", "90"}},
        ArgumentCase{"RangeEndWithinRounding",
                     {"water", "-u", "c", "--from", "0.1", "--to", "0.3", "--step", "0.1"},
                     0,
                     "",
                     {"0.1", "0.2", "0.3"}},
        ArgumentCase{"RangeStopsBeforeItsEnd",
                     {"water", "-u", "c", "--from", "10", "--to", "35", "--step", "10"},
                     0,
                     "",
                     {"10", "20", "30"}},
        ArgumentCase{"RangeDownwards",
                     {"air", "--from", "300", "--to", "280", "--step", "-10"},
                     0,
                     "",
                     {"300", "290", "280"}},
        ArgumentCase{"RangeWithSignedExponents",
                     {"water", "--from", "3e+2", "--to", "310", "--step", "1E+1"},
                     0,
                     "",
                     {"300", "310"}},
        ArgumentCase{"RangeWithTooManyDigits",
                     {"water", "--from", "300", "--to", "310", "--step",
                      "0.1234567890123456789012345678901234567"},
                     kUsage,
                     usageError("--step has more than the 36 digits on which a range is "
                                "computed in decimal"),
                     {}},
        ArgumentCase{"RangeOfOnePoint",
                     {"air", "--from", "300", "--to", "300", "--step", "5"},
                     0,
                     "",
                     {"300"}},
        ArgumentCase{"RangeByPoints",
                     {"air", "--from", "250", "--to", "300", "--points", "3"},
                     0,
                     "",
                     {"250", "275", "300"}},
        ArgumentCase{"RangeOfThirds",
                     {"air", "--from", "300", "--to", "301", "--points", "4"},
                     0,
                     "",
                     {"300", "300.333333333333", "300.666666666667", "301"}},
        ArgumentCase{
            "DefaultIsTheWholeTensInside",
            {"water"},
            0,
            "",
            {"280", "290", "300", "310", "320", "330", "340", "350", "360", "370", "380", "390"}},
        ArgumentCase{"Rankine", {"air", "360", "-u", "rankine"}, 0, "", {"360"}},
        ArgumentCase{"OutOfRange",
                     {"water", "20", "200", "-u", "c"},
                     kRefused,
                     "calvoro-table: Water at \"200\" Celsius: " +
                         outOfRangeText("273.16", "393.16") + "\n" + kWayOut,
                     {}},
        ArgumentCase{"OnTheBound",
                     {"glycol30", "423.16"},
                     kRefused,
                     "calvoro-table: Ethylene Glycol(30%) at \"423.16\" Kelvin: " +
                         outOfRangeText("273.16", "423.16") + "\n" + kWayOut,
                     {}},
        ArgumentCase{"RangeWhoseEndIsOutside",
                     {"air", "--from", "300", "--to", "500", "--step", "10"},
                     kRefused,
                     "calvoro-table: Air at \"500\" Kelvin: " + outOfRangeText("200", "500") +
                         "\n" + kWayOut,
                     {}},
        ArgumentCase{"OneFluidOfSeveralRefuses",
                     {"air,helium", "450"},
                     kRefused,
                     "calvoro-table: Helium at \"450\" Kelvin: " + outOfRangeText("200", "400") +
                         "\n" + kWayOut,
                     {}},
        ArgumentCase{"NotANumber",
                     {"water", "300", "1,5"},
                     kRefused,
                     "calvoro-table: Water at \"1,5\" Kelvin: Temperature is not a number. Enter "
                     "a value such as 25 or -40.5.\n",
                     {}},
        ArgumentCase{"BoundNotANumber",
                     {"water", "--from", "x", "--to", "300", "--step", "1"},
                     kRefused,
                     "calvoro-table: --from \"x\": Temperature is not a number. Enter a value "
                     "such as 25 or -40.5.\n",
                     {}},
        ArgumentCase{"UnknownFluid", {"watr", "300"}, kUsage, kUnknownWatr, {}},
        ArgumentCase{"UnknownUnit",
                     {"air", "300", "-u", "kelvn"},
                     kUsage,
                     "calvoro-table: unknown unit \"kelvn\", did you mean \"kelvin\"? Valid: "
                     "celsius (c, degC, °C), "
                     "fahrenheit (f, degF, °F), kelvin (k), rankine (r, degR, °R).\n",
                     {}},
        ArgumentCase{"NoFluid", {}, kUsage, usageError("no fluid given"), {}},
        ArgumentCase{"StepZero",
                     {"air", "--from", "300", "--to", "310", "--step", "0"},
                     kUsage,
                     kStepZero,
                     {}},
        ArgumentCase{"StepAway",
                     {"air", "--from", "300", "--to", "310", "--step", "-1"},
                     kUsage,
                     kStepAway,
                     {}},
        ArgumentCase{"TooManyPoints",
                     {"air", "--from", "300", "--to", "400", "--step", "0.00001"},
                     kUsage,
                     kTooMany,
                     {}},
        ArgumentCase{"TooManyRowsInAll",
                     {"all", "--from", "300", "--to", "350", "--points", "5000000"},
                     kUsage,
                     kAllTooMany,
                     {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A range holds at most the rows a table may have, by points and by step alike.
TEST(Ranges, HoldAtMostTheRowsATableMayHave) {
  // The makers return either a range or the text of a refusal. A refusal is counted as 0 here,
  // which no accepted range in this test gives.
  const auto rows = [](const std::variant<Range, std::string>& made) {
    const Range* range = std::get_if<Range>(&made);
    return range ? Points(*range).size() : 0;
  };
  // The limit itself is still accepted and one more is refused; testing both sides catches a
  // comparison that is off by one.
  EXPECT_EQ(rows(rangeByPoints("300", "400", kMaxRows)), kMaxRows);
  EXPECT_EQ(rows(rangeByPoints("300", "400", kMaxRows + 1)), 0u);
  // From 0 in steps of 1: up to kMaxRows - 1 that is kMaxRows points, up to kMaxRows one more.
  EXPECT_EQ(rows(rangeByStep("0", std::to_string(kMaxRows - 1), "1")), kMaxRows);
  EXPECT_EQ(rows(rangeByStep("0", std::to_string(kMaxRows), "1")), 0u);
}

// The exit code and the empty output are checked, not the wording of the message.
TEST(TableArguments, RangeAndListTogetherIsAUsageError) {
  const Outcome run = table({"air", "300", "--from", "300", "--to", "310", "--step", "1"});
  EXPECT_EQ(run.code, kUsage);
  EXPECT_EQ(run.out, "");
}

// 300 K lies inside every fluid's interval, so no row is refused and each fluid gives exactly one.
TEST(TableArguments, AllFluidsInTheCataloguesOrder) {
  const auto rows = lines(table({"all", "300", "-f", "csv"}).out);
  ASSERT_EQ(rows.size(), 1 + kFluidTable.size());
  for (std::size_t i = 0; i < kFluidTable.size(); ++i) {
    EXPECT_EQ(split(rows[1 + i], ',')[0], kFluidTable[i]->text);
  }
}

// Every fluid and property of the catalogues is where a user looks for it: in --help, in
// --list and in the columns, each once and in the catalogues' order.
TEST(TableOutput, HelpListAndColumnsFollowTheCatalogues) {
  const std::string help = table({"--help"}).out;
  // The fluids' paragraph names each, in order, as a word of its own.
  const std::size_t fluids = help.find("Fluids (");
  // Must end the test: substr with a start of npos would throw.
  ASSERT_NE(fluids, std::string::npos);
  // The paragraph reaches up to the next blank line, so a name that stands only elsewhere in the
  // help does not count.
  std::string words = help.substr(fluids, help.find("\n\n", fluids) - fluids);
  // With commas and line ends turned into blanks, each name has a blank on both sides. Searching
  // for " glycol " then cannot find "glycol50".
  for (char& c : words) c = c == ',' || c == '\n' ? ' ' : c;
  std::size_t at = 0;
  for (const FluidEntry* f : kFluidTable) {
    // Each search starts where the last name was found, so a name out of order is missed. Once one
    // is missing, at is npos and the searches after it fail too.
    at = words.find(" " + std::string(f->shortName) + " ", at);
    EXPECT_NE(at, std::string::npos) << f->shortName << " in " << words;
  }
  for (const PropertyRow& p : kProperties) {
    std::string key(p.key);
    // Pads the key to the help's column of eight characters: "rho" gets five blanks. A key longer
    // than eight would be cut off here.
    key.resize(8, ' ');
    const std::string line = "    " + key + std::string(p.name) + ", " + std::string(p.unit) + "\n";
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }

  const auto listed = lines(table({"--list"}).out);
  // One heading, a line for each fluid and two closing lines, the last of which points to
  // accuracy.md.
  ASSERT_EQ(listed.size(), 1 + kFluidTable.size() + 2);
  EXPECT_NE(listed.back().find("accuracy.md"), std::string::npos) << listed.back();
  for (std::size_t i = 0; i < kFluidTable.size(); ++i) {
    // rfind with position 0 asks whether the line begins with the name. The blank after it keeps
    // "glycol" from matching the line of "glycol50".
    EXPECT_EQ(listed[1 + i].rfind(std::string(kFluidTable[i]->shortName) + " ", 0), 0u);
  }

  // A table has the default columns, and --columns names any of the catalogue's.
  std::vector<std::string> expected = {"fluid", "T given", "T (K)"}, every;
  // Fills two lists in one pass: the default columns after the three fixed ones, and every
  // property's heading for the table that asks for them all.
  for (const PropertyRow& p : kProperties) {
    const std::string heading = std::string(p.key) + " (" + std::string(p.unit) + ")";
    if (p.defaultColumn) expected.push_back(heading);
    every.push_back(heading);
  }
  EXPECT_EQ(split(lines(table({"air", "300", "-f", "csv"}).out)[0], ','), expected);
  std::string keys;
  for (const PropertyRow& p : kProperties) keys += (keys.empty() ? "" : ",") + std::string(p.key);
  // The header holds the properties alone: --columns replaces the default columns, with the fluid
  // and the temperatures among them, and does not add to them.
  EXPECT_EQ(split(lines(table({"air", "300", "-f", "csv", "--columns", keys}).out)[0], ','), every);
}

TEST(FluidNames, EachShortNameIsItsFluid) {
  // Written out by hand, so that a pair changed in the catalogue shows up here.
  const std::pair<const char*, const char*> names[] = {
      {"air", "Air"},
      {"water", "Water"},
      {"co2", "Carbon Dioxide"},
      {"argon", "Argon"},
      {"helium", "Helium"},
      {"nitrogen", "Nitrogen"},
      {"glycol", "Ethylene Glycol (pure)"},
      {"glycol50", "Ethylene Glycol(50%)"},
      {"glycol30", "Ethylene Glycol(30%)"},
  };
  for (const auto& [shortName, text] : names) {
    ASSERT_NE(findFluid(shortName), nullptr) << shortName;
    EXPECT_EQ(findFluid(shortName)->text, text) << shortName;
    // Compares pointers: the long text and the short name must lead to the same entry of the
    // catalogue, not merely to an equal one.
    EXPECT_EQ(findFluid(lowerCase(text)), findFluid(shortName)) << text;
  }
  // The blank before the bracket makes it a different text, and lookup does not overlook that. A
  // near miss is left to closestFluidName, which only suggests: one letter is missing in
  // "nitrogn", while nothing is close to "xenon".
  EXPECT_EQ(findFluid("Ethylene Glycol (50%)"), nullptr);
  EXPECT_EQ(closestFluidName("nitrogn"), "nitrogen");
  EXPECT_EQ(closestFluidName("xenon"), std::nullopt);
}

// Every name a person types is read alike, in every front end: blanks around it and the
// letter case do not matter; inside a name they do.
TEST(Names, AreReadWithoutTheBlanksAroundThemInAnyLetterCase) {
  EXPECT_EQ(findFluid(" water\t"), findFluid("water"));
  EXPECT_EQ(findFluid("  ETHYLENE GLYCOL(50%) "), findFluid("glycol50"));
  // Only the blanks around a name are dropped. One inside it makes the name unknown, as it does
  // for "r ho" below.
  EXPECT_EQ(findFluid("wa ter"), nullptr);
  EXPECT_EQ(findUnit(" c "), kCelsius);
  EXPECT_EQ(findUnit("DEGf"), kFahrenheit);
  // The typed text and the key as the catalogue spells it: the lookup gives back "Pr" for both
  // "pr" and "PR".
  const std::pair<const char*, const char*> keys[] = {
      {"rho", "rho"}, {" RHO ", "rho"}, {"pr", "Pr"}, {"PR", "Pr"}, {"Alpha\t", "alpha"}};
  for (const auto& [typed, key] : keys) {
    // Asserted first, because the next line reads through the pointer.
    ASSERT_NE(findProperty(typed), nullptr) << typed;
    EXPECT_EQ(findProperty(typed)->key, key) << typed;
  }
  EXPECT_EQ(findProperty("r ho"), nullptr);
  EXPECT_EQ(findProperty("viscosity"), nullptr);
  EXPECT_EQ(closestPropertyKey(" rhoo"), "rho");
  EXPECT_EQ(closestPropertyKey("x"), std::nullopt);  // not a slip from k
}

TEST(TableOutput, AFailedWriteIsNotASuccess) {
  std::ostringstream out;
  // With badbit set, the stream refuses everything written to it, as one on a full disk would.
  out.setstate(std::ios::badbit);
  std::ostringstream err;
  // Calls runTable itself, since table() makes its own stream, which does not fail.
  const char* argv[] = {"calvoro-table", "air", "300"};
  EXPECT_EQ(runTable(3, argv, out, err), kWriteFailed);
  EXPECT_EQ(err.str(), "calvoro-table: the output could not be written.\n");
}

TEST(TableOutput, HelpAndVersionGoToStandardOutput) {
  const Outcome help = table({"--help"});
  EXPECT_EQ(help.code, kSuccess);
  EXPECT_NE(help.out.find("calvoro-table water --unit c --from 10 --to 90 --step 10"),
            std::string::npos);
  const Outcome version = table({"--version"});
  EXPECT_EQ(version.code, kSuccess);
  // Checks only how the line begins, so a new version number needs no change here.
  EXPECT_EQ(version.out.rfind("calvoro-table ", 0), 0u);
}

}  // namespace

namespace {

// What the user typed comes back on one line, escaped and cut, whatever it holds.
TEST(InQuotes, EscapesControlCharactersAndShortensLongTexts) {
  // The line feed comes out as a backslash and an n, two characters, so the message stays on one
  // line.
  EXPECT_EQ(inQuotes("fo\no"), "\"fo\\no\"");
  // The escape character that begins a terminal's colour code is written as the four characters
  // \x1b, so the terminal shows it and does not obey it.
  EXPECT_EQ(inQuotes("rho=\x1b[31mred"), "\"rho=\\x1b[31mred\"");
  // Exactly 60 characters are still shown whole. The longer text on the next line keeps its first
  // 60 and gets an ellipsis inside the quotes.
  EXPECT_EQ(inQuotes(std::string(60, 'm')), "\"" + std::string(60, 'm') + "\"");
  EXPECT_EQ(inQuotes(std::string(100'000, 'm')), "\"" + std::string(60, 'm') + "…\"");
  // The same rule through the whole program: 100,000 typed characters must not come back in the
  // error, so 400 bytes have to be enough for the message. A failure prints no more than that
  // either.
  const Outcome run = table({"water", "300", "--output-units", "rho=" + std::string(100'000, 'm')});
  EXPECT_EQ(run.code, kUsage);
  EXPECT_LT(run.err.size(), 400u) << run.err.substr(0, 400);
}

}  // namespace
