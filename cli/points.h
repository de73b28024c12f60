#pragma once

// The temperatures of a table: listed one by one, or a range from + i * step. Each point is a
// text, and that text is what the row computes, exactly as if it were typed into the window.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace calvoro {

struct FluidEntry;

// A table has at most this many rows, all fluids together.
inline constexpr std::uint64_t kMaxRows = 10'000'000;

struct Range {
  double from = 0;
  double step = 0;
  std::uint64_t count = 0;
  bool lastIsTo = false;  // the last point is `to` itself: it lay on the end within rounding
  double to = 0;
};

class Points {
 public:
  explicit Points(std::vector<std::string> listed) : listed_(std::move(listed)), isRange_(false) {}
  explicit Points(Range range) : range_(range), isRange_(true) {}

  std::uint64_t size() const;
  // The text of point i: as given for a listed point; for a range point its value in the
  // default text form (at most 15 significant digits), so 0.1 + 2 * 0.1 is "0.3".
  std::string text(std::uint64_t i) const;
  bool isRange() const { return isRange_; }

 private:
  std::vector<std::string> listed_;
  Range range_;
  bool isRange_;
};

// A range with a step: the points from, from + step, ... up to to. The last point is included
// when it lands on to within rounding, and then it is to itself. The error says what is wrong.
std::variant<Range, std::string> rangeByStep(double from, double to, double step);
// A range of `count` evenly spaced points from `from` to `to`, both included.
std::variant<Range, std::string> rangeByPoints(double from, double to, std::uint64_t count);
// Every whole multiple of 10 K strictly inside the fluid's open interval.
Range defaultRange(const FluidEntry& fluid);

}  // namespace calvoro
