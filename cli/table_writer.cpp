#include "cli/table_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <nlohmann/json.hpp>
#include <optional>

#include "calc/decimal.h"
#include "calc/temperature_text.h"
#include "present/simplify.h"
#include "present/table_columns.h"

namespace calvoro {

namespace {

// The widest texts the formatter writes inside the fluids' intervals: a kelvin temperature
// below 1000 with seven decimals ("423.1599999"), and a positive mantissa with seven decimals
// and a one- or two-digit exponent ("9.4012345e-8", "1.2345678e-10").
constexpr std::size_t kKelvinWidth = 11;
constexpr std::size_t kPropertyWidth = 13;
constexpr std::size_t kExactWidth = 24;  // "-1.2345678901234567e-308"

std::string jsonString(std::string_view text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A value's text in the layout's form, held in place: the window's, or the shortest exact.
ShortText valueText(double v, bool exact) {
  if (!exact) return simplifiedText(v);
  ShortText t;
  appendShortestText(t, v);
  return t;
}

}  // namespace

TableWriter::TableWriter(TableSink& out, TableLayout layout)
    : out_(out), layout_(layout), givenT_(layout_.units.writesTIn(layout_.unit)) {
  std::array<std::string_view, kQuantities> units;
  for (std::size_t i = 0; i < kQuantities; ++i) units[i] = layout_.units.unitText(i);
  headings_ = tableHeadings(units);
  // The shortest text of any double takes at most 24 characters.
  const std::size_t kelvinWidth = layout_.exact ? kExactWidth : kKelvinWidth;
  const std::size_t propertyWidth = layout_.exact ? kExactWidth : kPropertyWidth;
  const std::array<std::size_t, 3> least = {layout_.fluidWidth, layout_.givenWidth, kelvinWidth};
  for (std::size_t i = 0; i < widths_.size(); ++i) {
    widths_[i] = std::max(headings_[i].size(), i < least.size() ? least[i] : propertyWidth);
  }
  // Column c from 2 on is quantity c - 2: T in kelvin, then the properties.
  for (const std::size_t c : layout_.columns) {
    if (c >= 2) shown_[c - 2] = true;
  }
}

void TableWriter::cell(const Lines& lines, std::string_view text, std::size_t width,
                       bool alignRight) {
  lines.cell(line_, text, {firstCell_, width, alignRight, layout_.decimalComma});
  firstCell_ = false;
}

void TableWriter::endLine(const Lines& lines) {
  if (lines.trimsBlanks) {
    while (!line_.empty() && line_.back() == ' ') line_.pop_back();
  }
  line_ += lines.end;
  errno = 0;  // what a failed write says, not what formatting the row left
  out_.write(line_);
  line_.clear();
  firstCell_ = true;
}

void TableWriter::header() {
  if (const Objects* objects = layout_.format->objects()) {
    if (!objects->begin.empty()) out_.write(objects->begin);
    return;
  }
  if (!layout_.header) return;
  const Lines& lines = *layout_.format->lines();
  for (std::size_t c : layout_.columns) cell(lines, headings_[c], widths_[c], c > 0);
  endLine(lines);
  if (!lines.rule) return;
  for (std::size_t c : layout_.columns) {
    lines.rule(line_, headings_[c], {firstCell_, widths_[c], c > 0, layout_.decimalComma});
    firstCell_ = false;
  }
  endLine(lines);
}

void TableWriter::row(std::string_view fluid, std::string_view given,
                      const std::array<double, kQuantities>& values) {
  // A converted value is formatted again, from its own double.
  const auto written = [&](std::size_t i) {
    const double v =
        i == 0 && givenT_ ? *readTemperature(given) : layout_.units.convert(i, values[i]);
    return valueText(v, layout_.exact);
  };
  std::array<std::optional<std::string_view>, kProperties.size()> properties;
  for (std::size_t i = 0; i < kProperties.size(); ++i) {
    if (!shown_[1 + i]) continue;
    written_[i] = written(1 + i);
    properties[i] = written_[i];
  }
  const ShortText kelvin = written(0);
  put(fluid, given, kelvin, properties);
}

void TableWriter::emptyRow(std::string_view fluid, std::string_view given, double kelvin) {
  const double T = givenT_ ? *readTemperature(given) : layout_.units.convert(0, kelvin);
  put(fluid, given, valueText(T, layout_.exact), {});
}

void TableWriter::put(
    std::string_view fluid, std::string_view given, std::string_view kelvin,
    const std::array<std::optional<std::string_view>, kProperties.size()>& properties) {
  std::array<std::optional<std::string_view>, kTableColumns> texts;
  texts[0] = fluid;
  texts[1] = given;
  texts[2] = kelvin;
  for (std::size_t i = 0; i < kProperties.size(); ++i) texts[3 + i] = properties[i];
  if (const Objects* objects = layout_.format->objects()) {
    putObject(*objects, fluid, given, texts);
  } else {
    const Lines& lines = *layout_.format->lines();
    for (std::size_t c : layout_.columns) {
      const std::string_view t = texts[c].value_or("");
      if (layout_.decimalComma && c > 0) {
        // A comma as the decimal sign, for spreadsheets in the locales that write one.
        std::string comma(t);
        std::replace(comma.begin(), comma.end(), '.', ',');
        cell(lines, comma, widths_[c], true);
      } else {
        cell(lines, t, widths_[c], c > 0);
      }
    }
    endLine(lines);
  }
  firstRow_ = false;
}

void TableWriter::putObject(
    const Objects& objects, std::string_view fluid, std::string_view given,
    const std::array<std::optional<std::string_view>, kTableColumns>& texts) {
  // A number under --exact, otherwise the window's text as a string; null where the point
  // lies outside the interval.
  const auto json = [&](const std::optional<std::string_view>& v) {
    return !v ? std::string("null") : layout_.exact ? std::string(*v) : jsonString(*v);
  };
  line_ = firstRow_ ? objects.beforeFirst : objects.beforeNext;
  line_ += '{';
  const char* separator = "";
  for (std::size_t c : layout_.columns) {
    line_ += separator;
    separator = ",";
    if (c == 0) {
      line_ += "\"fluid\":" + jsonString(fluid);
    } else if (c == 1) {
      line_ += "\"T\":" + jsonString(given) + ",\"unit\":" + jsonString(layout_.unit);
    } else {
      line_ += "\"" + std::string(kColumnKeys[c]) + "\":" + json(texts[c]);
    }
  }
  // In units other than SI each object says them, under the keys of SI's: T_K is then T in
  // the unit that units.T_K names.
  if (layout_.units.converts()) {
    line_ += ",\"units\":{";
    const char* between = "";
    for (std::size_t c : layout_.columns) {
      if (c < 2) continue;
      line_ +=
          between + jsonString(kColumnKeys[c]) + ":" + jsonString(layout_.units.unitText(c - 2));
      between = ",";
    }
    line_ += '}';
  }
  line_ += '}';
  line_ += objects.after;
  errno = 0;
  out_.write(line_);
  line_.clear();
}

void TableWriter::finish() {
  if (const Objects* objects = layout_.format->objects()) {
    const std::string_view end = firstRow_ ? objects->endEmpty : objects->endFull;
    if (!end.empty()) out_.write(end);
  }
}

}  // namespace calvoro
