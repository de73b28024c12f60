/*
 * Turns the texts of a range's ends, with a step or a count, into a Range, and writes any of its
 * points from its index alone. makeRange checks which options were given and that they are
 * numbers, then passes them to rangeByStep, which works in exact decimal, or to rangeByPoints,
 * which works in doubles. Points::text follows the same split, so points may be asked for in any
 * order.
 */
#include "calc/points.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>
#include <utility>

#include "calc/decimal.h"
#include "calc/fluids.h"
#include "calc/temperature_text.h"

namespace calvoro {

namespace {

// The digits a range's numbers may have, so that from + i × step stays well inside WideInt
// for every i of a table.
constexpr int kDecimalDigits = 36;
constexpr WideInt kDecimalLimit = [] {
  WideInt limit = 1;
  for (int i = 0; i < kDecimalDigits; ++i) limit *= 10;
  return limit;
}();

// mantissa × 10^exponent as plain decimal digits, with no trailing zero after the point.
std::string decimalText(WideInt mantissa, int exponent) {
  const bool negative = mantissa < 0;
  // Negated as an unsigned number, where wrapping is defined, so that even the lowest WideInt
  // gives its magnitude.
  WideUnsigned m = negative ? -static_cast<WideUnsigned>(mantissa) : mantissa;
  // At most 39 digits, written from the last.
  char buffer[40];
  char* first = std::end(buffer);
  // The body runs at least once, so that 0 is written as one digit and not as an empty text.
  do {
    *--first = static_cast<char>('0' + static_cast<int>(m % 10));
    m /= 10;
  } while (m != 0);
  std::string digits(first, std::end(buffer));
  if (exponent >= 0) {
    if (digits != "0") digits.append(static_cast<std::size_t>(exponent), '0');
  } else {
    const auto places = static_cast<std::size_t>(-exponent);
    // Zeros in front leave one digit before the point: 5 with exponent -3 becomes "0005", then
    // "0.005".
    if (digits.size() <= places) digits.insert(0, places - digits.size() + 1, '0');
    digits.insert(digits.size() - places, ".");
    while (digits.back() == '0') digits.pop_back();
    // The point ends the stripping of zeros, so those of the whole part stay: 2000 with exponent
    // -2 goes from "20.00" to "20." to "20".
    if (digits.back() == '.') digits.pop_back();
  }
  if (negative && digits != "0") digits.insert(0, 1, '-');
  return digits;
}

std::string tooMany(double count) {
  return "the range has " + fifteenDigitText(std::floor(count)) + " points, more than the " +
         std::to_string(kMaxRows) + " rows a table may have";
}

}  // namespace

std::uint64_t Points::size() const {
  return isRange_ ? range_.count : listed_.size();
}

namespace {

// The exponent that `t` begins with, "e-3" or "E+2", taken off it; 0 where none begins it, and
// nothing for an exponent that is malformed or beyond 10^±10000.
std::optional<int> exponentPart(std::string_view& t) {
  if (t.empty() || (t.front() != 'e' && t.front() != 'E')) return 0;
  t.remove_prefix(1);
  // The exponent's sign may be written, "3e+2" as the window reads it; from_chars takes
  // only a minus.
  if (t.size() > 1 && t.front() == '+' && t[1] != '-' && t[1] != '+') t.remove_prefix(1);
  int power = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), power);
  // A bare "e" fails here, and so does "e+-3", whose plus was left in place for from_chars to
  // refuse.
  if (error != std::errc() || end == t.data()) return std::nullopt;
  t.remove_prefix(static_cast<std::size_t>(end - t.data()));
  if (power < -10000 || power > 10000) return std::nullopt;
  return power;
}

}  // namespace

// Keeps the decimal exactly, with no double in between: "-12.50e1" gives mantissa 1250 and
// exponent -2, then the written power makes the exponent -1 and the sign makes the mantissa -1250.
std::optional<TypedDecimal> typedDecimal(std::string_view text) {
  std::string_view t = trimBlanks(text);
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  TypedDecimal d;
  int digits = 0;
  bool seenPoint = false, seenDigit = false;
  while (!t.empty() && (std::isdigit(static_cast<unsigned char>(t.front())) || t.front() == '.')) {
    if (t.front() == '.') {
      if (seenPoint) return std::nullopt;
      seenPoint = true;
    } else {
      seenDigit = true;
      // Leading zeros carry no digit.
      if (d.mantissa != 0 || t.front() != '0') ++digits;
      // Tested before the digit is added, so the mantissa stays below 10^36. Trailing zeros do
      // count towards the limit.
      if (digits > kDecimalDigits) return std::nullopt;
      d.mantissa = d.mantissa * 10 + (t.front() - '0');
      // Leading zeros after the point move the exponent too, though they are not counted as
      // digits: "0.001" is 1 with exponent -3.
      if (seenPoint) --d.exponent;
    }
    t.remove_prefix(1);
  }
  if (!seenDigit) return std::nullopt;
  const std::optional<int> power = exponentPart(t);
  // Whatever follows the number refuses the whole text, as in "5 K".
  if (!power || !t.empty()) return std::nullopt;
  d.exponent += *power;
  if (negative) d.mantissa = -d.mantissa;
  return d;
}

// The index is not checked: i must be below size().
std::string Points::text(std::uint64_t i) const {
  if (!isRange_) return listed_[i];
  if (range_.byStep) {
    return decimalText(range_.from + static_cast<WideInt>(i) * range_.step, range_.exponent);
  }
  // The ends are given back as they were typed, so neither shows the rounding of the sum below.
  if (i == 0) return range_.firstText;
  if (i + 1 == range_.count) return range_.lastText;
  // Each point from its index, never by adding the spacing again and again.
  return fifteenDigitText(range_.first + static_cast<double>(i) * range_.spacing);
}

// Works on whole numbers: from 0.5 to 2.1 by 0.25 becomes 50, 210 and 25 on exponent -2. The span
// of 160 holds 6 whole steps, so there are 7 points and the last is 2, since --to is reached only
// when the step divides the span.
std::variant<Range, std::string> rangeByStep(std::string_view fromText, std::string_view toText,
                                             std::string_view stepText) {
  const auto from = typedDecimal(fromText), to = typedDecimal(toText),
             step = typedDecimal(stepText);
  // The ends and the step are numbers by now: what is refused is the option with too many.
  const std::pair<const char*, bool> read[] = {
      {"--from", from.has_value()}, {"--to", to.has_value()}, {"--step", step.has_value()}};
  for (const auto& [option, ok] : read) {
    if (!ok) {
      return std::string(option) + " has more than the " + std::to_string(kDecimalDigits) +
             " digits on which a range is computed in decimal";
    }
  }
  // All three on the smallest exponent, so that the arithmetic is on whole numbers.
  const int exponent = std::min({from->exponent, to->exponent, step->exponent});
  WideInt scaled[3];
  const TypedDecimal* each[3] = {&*from, &*to, &*step};
  for (int k = 0; k < 3; ++k) {
    WideInt m = each[k]->mantissa;
    for (int e = each[k]->exponent; e > exponent; --e) {
      // Tested before the multiplication, so m never passes 10^36 in size. A zero passes however
      // far apart the exponents are, as it stays 0.
      if (m > kDecimalLimit / 10 || m < -kDecimalLimit / 10) {
        return std::string(
            "--from, --to and --step are too far apart in their digits to be "
            "computed in decimal");
      }
      m *= 10;
    }
    scaled[k] = m;
  }
  const WideInt span = scaled[1] - scaled[0], by = scaled[2];
  // Must come before the division below. Equal ends pass the next check with a step of either sign
  // and give one point.
  if (by == 0) return std::string("--step is 0: it must lead from --from to --to");
  if ((span < 0 && by > 0) || (span > 0 && by < 0)) {
    return std::string("--step leads away from --to: give it the other sign");
  }
  const WideInt whole = span / by;  // both of one sign: the floor
  // Compared as a WideInt, before the cast to 64 bits, which a long span with a tiny step could
  // overflow. The count is one more than the steps, hence >= here.
  if (whole >= static_cast<WideInt>(kMaxRows)) return tooMany(static_cast<double>(whole) + 1);
  Range range;
  range.byStep = true;
  range.from = scaled[0];
  range.step = by;
  range.exponent = exponent;
  range.count = static_cast<std::uint64_t>(whole) + 1;
  return range;
}

std::variant<Range, std::string> rangeByPoints(std::string_view fromText, std::string_view toText,
                                               std::uint64_t count) {
  if (count < 2) return std::string("--points must be at least 2");
  if (count > kMaxRows) return tooMany(static_cast<double>(count));
  const std::optional<double> from = readTemperature(fromText), to = readTemperature(toText);
  if (!from || !to) return std::string("--from and --to must be numbers");
  // There is one gap fewer than points: 280 to 300 in 5 points is 20 / 4 = 5. The check for at
  // least 2 keeps the divisor from being 0, and a falling range gets a negative spacing.
  const double spacing = (*to - *from) / static_cast<double>(count - 1);
  // The difference of two finite ends can still overflow to infinity.
  if (!std::isfinite(spacing)) return std::string("the range is wider than a double can hold");
  Range range;
  range.firstText = std::string(trimBlanks(fromText));
  range.lastText = std::string(trimBlanks(toText));
  range.first = *from;
  range.spacing = spacing;
  range.count = count;
  return range;
}

// Exactly one of --step and --points must come with both ends. `quote` decides how the typed texts
// look in the messages, so each front end can keep its own style.
std::variant<Range, RangeError> makeRange(const RangeTexts& r,
                                          std::string (*quote)(std::string_view)) {
  const auto error = [](std::string message) { return RangeError{std::move(message)}; };
  if (!r.from || !r.to) return error("a range needs both --from and --to");
  if (r.step && r.points) return error("give --step or --points, not both");
  if (!r.step && !r.points) return error("a range needs either --step or --points");
  // The ends are temperatures, refused as the window refuses them; the step is not one.
  for (const auto& [option, text] : {std::pair{"--from", &r.from}, std::pair{"--to", &r.to}}) {
    if (!readTemperature(**text)) {
      // The true sets an unreadable end apart from the other refusals, which are built without it.
      return RangeError{
          std::string(option) + " " + quote(**text) + ": " + std::string(kNotANumberMessage), true};
    }
  }
  if (r.step && !readTemperature(*r.step)) {
    return error("--step " + quote(*r.step) + " is not a number: give a step such as 0.5 or 1e-3");
  }
  std::uint64_t count = 0;
  if (r.points) {
    const std::string_view text = trimBlanks(*r.points);
    // For an unsigned count from_chars takes no sign, so "-5" and "+5" are refused as not whole
    // numbers, as is "10x", where it stops early.
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), count);
    const bool whole = !text.empty() && end == text.data() + text.size();
    if (!whole && failed != std::errc::result_out_of_range) {
      return error("--points " + quote(*r.points) +
                   " is not a whole number: give a count from 2 to " + std::to_string(kMaxRows));
    }
    // An overflow leaves count at 0, so the error code has to be tested as well as the value.
    if (failed == std::errc::result_out_of_range || count > kMaxRows) {
      return error("--points asks for more than the " + std::to_string(kMaxRows) +
                   " rows a table may have");
    }
  }
  auto range = r.step ? rangeByStep(*r.from, *r.to, *r.step) : rangeByPoints(*r.from, *r.to, count);
  if (auto* message = std::get_if<std::string>(&range)) return error(std::move(*message));
  return std::get<Range>(range);
}

// The range runs over the multiples of ten strictly inside the fluid's open interval. A low end of
// 273.15 gives 28, so 280, and a high end of 400 gives 39, so 390: an end that is itself a
// multiple of ten is left out, as accepts would refuse it.
Range defaultRange(const FluidEntry& fluid) {
  const double first = std::floor(fluid.low / 10) + 1;
  const double last = std::ceil(fluid.high / 10) - 1;
  Range range;
  range.byStep = true;
  range.from = static_cast<WideInt>(first) * 10;
  range.step = 10;
  range.count = static_cast<std::uint64_t>(last - first) + 1;
  return range;
}

}  // namespace calvoro
