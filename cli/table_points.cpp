/*
 * Judges single points and finds the first one that refuses a table. The check before a table and
 * the computation read the text with the same function, but the check only compares the kelvin
 * value with the fluid's interval. A refused point keeps its text and outcome together, from which
 * the refusal message is built.
 */
#include "cli/table_points.h"

#include <cstdint>
#include <vector>

#include "calc/fluids.h"
#include "calc/temperature_text.h"
#include "calc/words.h"

namespace calvoro {

Outcome tryPoint(const FluidEntry& fluid, std::string_view text, TemperatureUnit unit) {
  const std::optional<double> v = readTemperature(text);
  if (!v) return Outcome::NotANumber;
  return accepts(fluid, toKelvin(*v, unit)) ? Outcome::Computed : Outcome::Outside;
}

Outcome computePoint(const FluidEntry& fluid, std::string_view text, TemperatureUnit unit,
                     std::span<const Column> columns) {
  const std::optional<double> v = readTemperature(text);
  if (!v) return Outcome::NotANumber;
  // One value goes in and Refusal::Stop ends at a refused one, so a count of 1 means it was
  // computed.
  return evaluateMany(fluid, unit, &*v, 1, columns, Refusal::Stop) == 1 ? Outcome::Computed
                                                                        : Outcome::Outside;
}

std::string refusalOf(const FluidEntry& fluid, std::string_view text, std::string_view unitText,
                      Outcome outcome) {
  // Every outcome but NotANumber gets the out-of-range message, so this is to be called only for a
  // refused point.
  return std::string(fluid.text) + " at " + inQuotes(text) + " " + std::string(unitText) + ": " +
         (outcome == Outcome::NotANumber ? std::string(kNotANumberMessage)
                                         : outOfRangeMessage(fluid));
}

std::optional<RefusedPoint> firstRefused(const FluidEntry& fluid, const Points& points,
                                         TemperatureUnit unit, bool refuseOutside) {
  // Indexes to try, in rising order, so the first hit is the earliest refused point tried. It
  // stays empty for a range when outside points are allowed, since range texts are made from
  // numbers.
  std::vector<std::uint64_t> tried;
  if (!points.isRange()) {
    for (std::uint64_t i = 0; i < points.size(); ++i) tried.push_back(i);
  } else if (refuseOutside) {
    tried = {0, points.size() - 1};
  }
  for (const std::uint64_t i : tried) {
    std::string text = points.text(i);
    const Outcome outcome = tryPoint(fluid, text, unit);
    if (refuses(outcome, refuseOutside)) {
      return RefusedPoint{std::move(text), outcome};
    }
  }
  return std::nullopt;
}

}  // namespace calvoro
