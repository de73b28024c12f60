#include "cli/points.h"

#include <cmath>

#include "calc/fluids.h"
#include "present/decimal.h"

namespace calvoro {

namespace {

// How far a range may miss its end and still end on it, in steps: far above the rounding of a
// few operations, far below any step a person means.
constexpr double kEndTolerance = 1e-9;

std::string tooMany(double count) {
  return "the range has " + fifteenDigitText(std::floor(count)) + " points, more than the " +
         std::to_string(kMaxRows) + " rows a table may have";
}

}  // namespace

std::uint64_t Points::size() const {
  return isRange_ ? range_.count : listed_.size();
}

std::string Points::text(std::uint64_t i) const {
  if (!isRange_) return listed_[i];
  if (range_.lastIsTo && i + 1 == range_.count) return fifteenDigitText(range_.to);
  // Each point from its index, never by adding the step again and again.
  return fifteenDigitText(range_.from + static_cast<double>(i) * range_.step);
}

std::variant<Range, std::string> rangeByStep(double from, double to, double step) {
  if (step == 0) return std::string("--step is 0: it must lead from --from to --to");
  const double steps = (to - from) / step;
  if (steps < 0) return std::string("--step leads away from --to: give it the other sign");
  const double whole = std::floor(steps + kEndTolerance);
  // Also catches a span beyond the range of a double, where steps is infinite.
  if (!(whole < static_cast<double>(kMaxRows))) return tooMany(whole + 1);
  return Range{.from = from,
               .step = step,
               .count = static_cast<std::uint64_t>(whole) + 1,
               .lastIsTo = std::fabs(steps - whole) <= kEndTolerance,
               .to = to};
}

std::variant<Range, std::string> rangeByPoints(double from, double to, std::uint64_t count) {
  if (count < 2) return std::string("--points must be at least 2");
  if (count > kMaxRows) return tooMany(static_cast<double>(count));
  const double step = (to - from) / static_cast<double>(count - 1);
  if (!std::isfinite(step)) return std::string("the range is wider than a double can hold");
  return Range{.from = from, .step = step, .count = count, .lastIsTo = true, .to = to};
}

Range defaultRange(const FluidEntry& fluid) {
  const double first = std::floor(fluid.low / 10) + 1;
  const double last = std::ceil(fluid.high / 10) - 1;
  return Range{.from = first * 10,
               .step = 10,
               .count = static_cast<std::uint64_t>(last - first) + 1,
               .lastIsTo = false,
               .to = last * 10};
}

}  // namespace calvoro
