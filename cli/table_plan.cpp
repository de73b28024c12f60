#include "cli/table_plan.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "calc/lookup.h"
#include "calc/temperature_text.h"
#include "calc/temperature_units.h"
#include "calc/words.h"
#include "cli/table_input.h"
#include "present/table_columns.h"
#include "units/output_units.h"

namespace calvoro::table {

namespace {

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

// The range of --from, --to and --step or --points.
std::variant<Points, Failure> chooseRange(const Request& r) {
  auto range = makeRange({r.from, r.to, r.step, r.points}, inQuotes);
  if (auto* error = std::get_if<RangeError>(&range)) {
    // An end that is no number is refused as the window refuses it; the rest is usage.
    if (error->endIsNoNumber) return Failure{kRefused, error->message};
    return usage(error->message);
  }
  return Points(std::get<Range>(range));
}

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
  const bool text = plan.layout.format->lines() && plan.layout.format->lines()->aligned;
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

std::optional<Failure> tooManyRows(std::uint64_t rows) {
  if (rows <= kMaxRows) return std::nullopt;
  return usage("the table would have " + std::to_string(rows) + " rows, more than the " +
               std::to_string(kMaxRows) + " it may have");
}

}  // namespace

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
                       " Valid: " + validUnits() + "."};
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
  if (r.decimalComma && !(r.format->lines() && r.format->lines()->takesDecimalComma)) {
    std::string takers;
    for (const TableFormat& f : kFormats) {
      if (f.lines() && f.lines()->takesDecimalComma) {
        takers += (takers.empty() ? "" : " or ") + std::string(f.name);
      }
    }
    return usage("--decimal-comma is for --format " + takers);
  }
  layout.decimalComma = r.decimalComma;
  for (const FluidEntry* f : p.fluids)
    layout.fluidWidth = std::max(layout.fluidWidth, f->text.size());
  if (auto f = check(p)) return *f;
  if (auto f = tooManyRows(p.rows)) return *f;
  return p;
}

}  // namespace calvoro::table
