// The page's way into the core: one press of Compute, a table over a range, and the texts the
// page is built from. Plain C functions on UTF-8 texts, so the page needs no binding library;
// each answer is a text that stays valid until the next call.

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "calc/calc_state.h"
#include "calc/evaluate.h"
#include "calc/fluids.h"
#include "calc/lookup.h"
#include "calc/points.h"
#include "calc/properties.h"
#include "calc/temperature_text.h"
#include "calc/temperature_units.h"
#include "calc/words.h"
#include "calvoro/version.h"
#include "cli/table_points.h"
#include "cli/table_writer.h"
#include "present/results_panel.h"
#include "present/table_columns.h"
#include "ui/layout.h"

namespace calvoro {
namespace {

using nlohmann::json;

// A table on the page is a download held in memory; calvoro-table writes longer ones.
constexpr std::uint64_t kPageRows = 100'000;

std::string answer;  // what the last call returns
std::string csv;     // the last table

const char* give(const json& value) {
  answer = value.dump(-1, ' ', false, json::error_handler_t::replace);
  return answer.c_str();
}

const ControlRow& control(std::string_view name) {
  const ControlRow* row = layoutRow(name);
  return row ? *row : kLayout[0];  // not reached: every name asked for is the layout's
}

// The caption that names a box.
std::string_view captionOf(std::string_view box) {
  for (const auto& [label, named] : kCaptions) {
    if (box == named) return control(label).caption;
  }
  return "";
}

// The label written right of a result box, on its line: the box's unit; none for a number
// without one.
std::string_view unitLabelOf(const ControlRow& box) {
  for (const ControlRow& c : kLayout) {
    if (c.kind == ControlKind::Label && c.parent != nullptr && box.parent != nullptr &&
        std::string_view(c.parent) == box.parent && c.top == box.top && c.left > box.left) {
      return c.caption;
    }
  }
  return "";
}

constexpr std::string_view kBoxNames[] = {"Text3", "Text4", "Text5", "Text6",
                                          "Text7", "Text8", "Text9", "Text10"};

// One press of Compute on a window that holds the page's three inputs.
class PageWindow final : public WindowOps, public InputTexts {
 public:
  std::optional<std::string> message;
  std::array<std::string, std::size(kBoxNames)> results;
  bool written = false;

  std::string text(InputBox box) const override { return textOf(box); }
  void setText(ResultBox box, std::string_view text) override {
    results[static_cast<std::size_t>(box)] = text;
    written = true;
  }
  void showInformation(const std::string& text) override { message = text; }
};

PageWindow window;
WindowCalculation calculation(window);

// "calvoro-table ..." for the same table, each word quoted where a shell would split it.
std::string shellWord(std::string_view word) {
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789.,+-_=/") == std::string_view::npos;
  if (plain) return std::string(word);
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct StringSink final : TableSink {
  std::string& text;
  explicit StringSink(std::string& into) : text(into) {}
  void write(std::string_view part) override { text += part; }
};

// The table's CSV into `csv`, as calvoro-table writes each row: a point outside the interval
// gets an empty row, or is left out and counted.
std::uint64_t writeTable(const std::vector<const FluidEntry*>& fluids, const Points& points,
                         std::string_view unitText, bool emptyRows) {
  TableLayout layout;
  layout.format = formatNamed("csv");
  layout.unit = unitText;
  StringSink sink(csv);
  TableWriter writer(sink, layout);
  writer.header();
  std::array<double, kQuantities> values{};
  std::array<double*, kQuantities> into{};
  for (std::size_t i = 0; i < kQuantities; ++i) into[i] = &values[i];
  const auto columns = quantityColumns(into);
  const TemperatureUnit unit = unitOf(unitText);
  std::uint64_t skipped = 0;
  for (const FluidEntry* f : fluids) {
    for (std::uint64_t i = 0; i < points.size(); ++i) {
      const std::string point = points.text(i);
      const std::string_view text = trimBlanks(point);
      if (computePoint(*f, text, unit, columns) == Outcome::Computed) {
        writer.row(f->text, text, values);
      } else if (emptyRows) {
        writer.emptyRow(f->text, text, toKelvin(*readTemperature(text), unit));
      } else {
        ++skipped;
      }
    }
  }
  writer.finish();
  return skipped;
}

// The calvoro-table command that writes the same table.
std::string commandOf(const std::vector<const FluidEntry*>& fluids, std::string_view unitText,
                      std::string_view from, std::string_view to, std::string_view spacing,
                      std::string_view count, std::string_view outside) {
  std::string names;
  for (const FluidEntry* f : fluids) {
    names += (names.empty() ? "" : ",") + std::string(f->shortName);
  }
  std::string command = "calvoro-table " + shellWord(names) + " --unit " +
                        shellWord(lowerCase(unitText)) + " --from " + shellWord(trimBlanks(from)) +
                        " --to " + shellWord(trimBlanks(to)) + " " + std::string(spacing) + " " +
                        shellWord(trimBlanks(count)) + " --format csv";
  if (!outside.empty()) command += " --out-of-range " + std::string(outside);
  return command;
}

}  // namespace
}  // namespace calvoro

using namespace calvoro;

extern "C" {

// The texts of the page: the window's captions, lists and spoken units, the properties and
// the fluids' intervals, from the catalogues the window itself is built from.
const char* calvoro_page() {
  json page;
  page["version"] = kVersion;
  page["pressure"] = kPressure;
  for (const char* name : {"Label1", "Label2", "Command1", "Frame1"})
    page["captions"][name] = control(name).caption;
  for (const char* name : {"Text1", "Combo1", "Combo2"}) {
    const ControlRow& c = control(name);
    page["inputs"][name] = {
        {"initial", c.caption},
        {"longest", c.kind == ControlKind::TextBox ? kLongestTemperature : kLongestName},
        {"name", c.accessibleName ? c.accessibleName : ""},
        {"description", c.description ? c.description : ""}};
  }
  page["units"] = json::array();
  for (std::string_view u : kUnitList) {
    page["units"].push_back({{"text", u}, {"symbol", temperatureSymbol(u)}});
  }
  page["fluids"] = json::array();
  for (const FluidEntry* f : kFluidTable) {
    page["fluids"].push_back({{"text", f->text},
                              {"short", f->shortName},
                              {"inWindow", f->inWindow()},
                              {"interval", outOfRangeMessage(*f)},
                              {"low", f->lowText},
                              {"high", f->highText}});
  }
  page["results"] = json::array();
  for (const PropertyRow& p : kProperties) {
    if (!p.box) continue;
    const ControlRow& box = control(kBoxNames[static_cast<std::size_t>(*p.box)]);
    page["results"].push_back({{"box", box.name},
                               {"caption", captionOf(box.name)},
                               {"unit", unitLabelOf(box)},
                               {"spoken", box.description ? box.description : ""},
                               {"key", p.key}});
  }
  const auto headings = tableHeadings();
  page["columns"] = json::array();
  for (std::size_t c = 0; c < kTableColumns; ++c) {
    page["columns"].push_back({{"key", kColumnKeys[c]}, {"heading", headings[c]}});
  }
  return give(page);
}

// One press of Compute: the eight results' texts, or the message, or nothing where the
// window does nothing (a fluid text it does not list).
const char* calvoro_compute(const char* temperature, const char* unit, const char* fluid) {
  window.temperature = temperature;
  window.unit = unit;
  window.fluid = fluid;
  window.message.reset();
  window.written = false;
  calculation.Command1_Click();
  json out = json::object();
  if (window.message) out["message"] = *window.message;
  if (window.written) out["results"] = window.results;
  return give(out);
}

// The doubles of the last press, T first, as 16 hexadecimal digits each: what a test
// compares with the native build, bit for bit.
const char* calvoro_last_doubles() {
  const CalcState& s = calculation.state();
  answer.clear();
  for (double v : s.fields) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    char hex[17];
    for (int i = 15; i >= 0; --i, bits >>= 4) hex[i] = "0123456789abcdef"[bits & 15];
    hex[16] = '\0';
    answer += (answer.empty() ? "" : " ") + std::string(hex);
  }
  return answer.c_str();
}

// The CSV that calvoro-table writes for the same request, kept for calvoro_table_csv, and
// what the page says of it: {"rows", "skipped", "command"}, or {"message"}. `fluids` are
// short names separated by commas; `step` or `points` is empty; `outside` is refuse, skip or
// empty.
const char* calvoro_table(const char* fluids, const char* unit, const char* from, const char* to,
                          const char* step, const char* points, const char* outside) {
  csv.clear();
  csv.shrink_to_fit();
  const auto refuse = [](const std::string& message) { return give({{"message", message}}); };
  std::vector<const FluidEntry*> chosen;
  for (std::string_view name : commaSeparated(fluids)) {
    if (const FluidEntry* f = findFluid(name)) chosen.push_back(f);
  }
  if (chosen.empty()) return refuse("Choose at least one fluid.");
  const std::optional<std::string_view> unitText = findUnit(unit);
  if (!unitText) return refuse("Choose a temperature unit.");
  const TemperatureUnit u = unitOf(*unitText);
  const std::string_view outsideText = outside;
  if (outsideText != "refuse" && outsideText != "skip" && outsideText != "empty") {
    return refuse("Choose what to do with a point outside a fluid's interval.");
  }
  const bool refuseOutside = outsideText == "refuse";

  for (const auto& [what, text] : {std::pair{"From", from}, std::pair{"To", to}}) {
    if (!readTemperature(text)) {
      return refuse(std::string(what) + " " + inQuotes(text) + ": " +
                    std::string(kNotANumberMessage));
    }
  }
  const bool byStep = *points == '\0';
  std::variant<Range, std::string> range = std::string();
  if (byStep) {
    if (!readTemperature(step)) {
      return refuse("Step " + inQuotes(step) +
                    " is not a number: give a step such as 0.5 or 1e-3.");
    }
    range = rangeByStep(from, to, step);
  } else {
    const std::string_view count = trimBlanks(points);
    std::uint64_t n = 0;
    const bool whole = !count.empty() && count.size() < 8 &&
                       count.find_first_not_of("0123456789") == std::string_view::npos;
    if (whole) n = std::stoull(std::string(count));
    if (!whole || n < 2 || n > kPageRows) {
      return refuse("Points " + inQuotes(points) + ": give a whole number from 2 to " +
                    std::to_string(kPageRows) + ".");
    }
    range = rangeByPoints(from, to, n);
  }
  if (const auto* error = std::get_if<std::string>(&range)) {
    std::string message = *error;
    message[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(message[0])));
    return refuse(message + ".");
  }
  const Points table(std::get<Range>(range));
  const std::uint64_t rows = table.size() * chosen.size();
  if (rows > kPageRows) {
    return refuse("The table would have " + std::to_string(rows) +
                  " rows; a table here has at most " + std::to_string(kPageRows) +
                  ". calvoro-table writes longer ones.");
  }
  for (const FluidEntry* f : chosen) {
    if (const auto r = firstRefused(*f, table, u, refuseOutside)) {
      return refuse(refusalOf(*f, r->text, *unitText, r->outcome));
    }
  }

  const std::uint64_t skipped = writeTable(chosen, table, *unitText, outsideText == "empty");
  const std::string command = commandOf(chosen, *unitText, from, to, byStep ? "--step" : "--points",
                                        byStep ? step : points, refuseOutside ? "" : outsideText);
  return give({{"rows", rows - skipped}, {"skipped", skipped}, {"command", command}});
}

// The text of the last table.
const char* calvoro_table_csv() {
  return csv.c_str();
}

}  // extern "C"
