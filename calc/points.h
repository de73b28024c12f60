#pragma once

// The temperatures of a table: listed one by one, or a range from + i * step. Each point is a
// text, and that text is what the row computes, exactly as if it were typed into the window.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace calvoro {

struct FluidEntry;

// A table has at most this many rows, all fluids together.
inline constexpr std::uint64_t kMaxRows = 10'000'000;

// Whole numbers of up to 38 digits, for the exact decimal arithmetic of ranges.
__extension__ typedef __int128 WideInt;
__extension__ typedef unsigned __int128 WideUnsigned;

// A number exactly as typed, in decimal: mantissa × 10^exponent.
struct TypedDecimal {
  WideInt mantissa = 0;
  int exponent = 0;
};

// The decimal a temperature text holds, as the window reads it (sign, digits, point,
// exponent); nothing for a text that is no such number or that has more than 36 digits.
std::optional<TypedDecimal> typedDecimal(std::string_view text);

struct Range {
  // By step: the points are from + i × step, in decimal on the digits typed, all scaled to
  // one exponent.
  bool byStep = false;
  WideInt from = 0;
  WideInt step = 0;
  int exponent = 0;
  // By points: the first and last are the texts typed, those between from + i × spacing.
  std::string firstText, lastText;
  double first = 0;
  double spacing = 0;
  std::uint64_t count = 0;
};
class Points {
 public:
  explicit Points(std::vector<std::string> listed) : listed_(std::move(listed)), isRange_(false) {}
  explicit Points(Range range) : range_(range), isRange_(true) {}

  std::uint64_t size() const;
  // The text of point i: as given for a listed point; for a point of a range by step its
  // exact decimal (-1.6, 0, 0.1); for one of a range by points, the end as typed, or the
  // value in its 15-significant-digit form.
  std::string text(std::uint64_t i) const;
  bool isRange() const { return isRange_; }

 private:
  std::vector<std::string> listed_;
  Range range_;
  bool isRange_;
};

// A range with a step: the points from, from + step, ... up to to, computed in decimal on the
// digits typed; to is the last point when it is a whole number of steps from from. The error
// says what is wrong.
std::variant<Range, std::string> rangeByStep(std::string_view from, std::string_view to,
                                             std::string_view step);
// A range of `count` evenly spaced points from `from` to `to`, both included as typed.
std::variant<Range, std::string> rangeByPoints(std::string_view from, std::string_view to,
                                               std::uint64_t count);
// A range as a user gives it, in the words of calvoro-table's options: --from, --to, and
// --step or --points, each as typed.
struct RangeTexts {
  std::optional<std::string> from, to, step, points;
};

// Why a range cannot be made, in one line that names the options.
struct RangeError {
  std::string message;
  bool endIsNoNumber = false;  // --from or --to is a text the window refuses as no number
};

// Checks a range and makes it: both ends, a step or a count, each read as the window reads a
// temperature, and the count no more than a table's rows. `quote` shows a user's text in the
// front end's own way.
std::variant<Range, RangeError> makeRange(const RangeTexts& texts,
                                          std::string (*quote)(std::string_view));

// Every whole multiple of 10 K strictly inside the fluid's open interval.
Range defaultRange(const FluidEntry& fluid);

}  // namespace calvoro
