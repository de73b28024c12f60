#pragma once

// A table's points as presses of Compute take them, and the words in which a table refuses
// one: shared by calvoro-table and the web page, so that both refuse the same points alike.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "calc/evaluate.h"
#include "calc/points.h"

namespace calvoro {

// What a press of Compute gives for a point.
enum class Outcome { Computed, NotANumber, Outside };

// Whether a table refuses a point of this outcome: a text that is no number always, one
// outside the interval only where `refuseOutside`.
constexpr bool refuses(Outcome outcome, bool refuseOutside) {
  return outcome == Outcome::NotANumber || (outcome == Outcome::Outside && refuseOutside);
}

// Whether a press of Compute would take the point, from its kelvin value and the fluid's
// interval alone: the check before a table, which computes no property.
Outcome tryPoint(const FluidEntry& fluid, std::string_view text, TemperatureUnit unit);

// A point as a press of Compute takes it: the text read as the window reads it, in kelvin,
// and the fluid's frame, its values written to `columns`.
Outcome computePoint(const FluidEntry& fluid, std::string_view text, TemperatureUnit unit,
                     std::span<const Column> columns);

// The fluid, the text, the unit and the message that the window shows for the point:
// Water at "0" Celsius: Value is out of range. ...
std::string refusalOf(const FluidEntry& fluid, std::string_view text, std::string_view unitText,
                      Outcome outcome);

struct RefusedPoint {
  std::string text;
  Outcome outcome;
};

// The first of a fluid's points that its table refuses: a text that is no number, or, where
// `refuseOutside`, one outside the interval. A table that refuses is whole or not written at
// all, so every point is tried before the first row, by its kelvin value alone. A range needs
// only its two ends: its points are exact decimals between them (or, by points, 15-digit
// texts of a monotonic sum), their reading and the kelvin conversion round monotonically, and
// the interval is open.
std::optional<RefusedPoint> firstRefused(const FluidEntry& fluid, const Points& points,
                                         TemperatureUnit unit, bool refuseOutside);

}  // namespace calvoro
