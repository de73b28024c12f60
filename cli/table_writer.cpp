#include "cli/table_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <nlohmann/json.hpp>
#include <optional>

#include "calc/temperature_text.h"
#include "present/decimal.h"
#include "present/results_panel.h"
#include "present/simplify.h"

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

// RFC 4180: a field with a comma, a quote or a line break is quoted, its quotes doubled.
void appendCsvField(std::string& line, std::string_view text, char separator) {
  const auto special = [separator](char c) {
    return c == separator || c == '"' || c == '\r' || c == '\n';
  };
  if (std::none_of(text.begin(), text.end(), special)) {
    line += text;
    return;
  }
  line += '"';
  for (char c : text) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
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

void TableWriter::cell(std::string_view text, std::size_t width, bool alignRight) {
  switch (layout_.format) {
    case Format::Text: {
      if (!firstCell_) line_ += "  ";
      const std::size_t pad = width > text.size() ? width - text.size() : 0;
      if (alignRight) line_.append(pad, ' ');
      line_ += text;
      if (!alignRight) line_.append(pad, ' ');
      break;
    }
    case Format::Csv:
      if (!firstCell_) line_ += layout_.decimalComma ? ';' : ',';
      appendCsvField(line_, text, layout_.decimalComma ? ';' : ',');
      break;
    case Format::Tsv:
      if (!firstCell_) line_ += '\t';
      line_ += text;
      break;
    case Format::Json:
    case Format::Ndjson:
      break;
  }
  firstCell_ = false;
}

void TableWriter::endLine() {
  if (layout_.format == Format::Text) {
    while (!line_.empty() && line_.back() == ' ') line_.pop_back();
  }
  line_ += layout_.format == Format::Csv ? "\r\n" : "\n";
  errno = 0;  // what a failed write says, not what formatting the row left
  out_.write(line_);
  line_.clear();
  firstCell_ = true;
}

void TableWriter::header() {
  if (layout_.format == Format::Json) {
    out_.write("[");
    return;
  }
  if (layout_.format == Format::Ndjson || !layout_.header) return;
  for (std::size_t c : layout_.columns) cell(headings_[c], widths_[c], c > 0);
  endLine();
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
  const auto text = [&](std::size_t c) -> std::optional<std::string_view> {
    if (c == 0) return fluid;
    if (c == 1) return given;
    if (c == 2) return kelvin;
    return properties[c - 3];
  };
  if (layout_.format == Format::Json || layout_.format == Format::Ndjson) {
    // A number under --exact, otherwise the window's text as a string; null where the point
    // lies outside the interval.
    const auto json = [&](const std::optional<std::string_view>& v) {
      return !v ? std::string("null") : layout_.exact ? std::string(*v) : jsonString(*v);
    };
    if (layout_.format == Format::Json) line_ = firstRow_ ? "\n" : ",\n";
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
        line_ += "\"" + std::string(kColumnKeys[c]) + "\":" + json(text(c));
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
    if (layout_.format == Format::Ndjson) line_ += '\n';
    errno = 0;
    out_.write(line_);
    line_.clear();
  } else {
    for (std::size_t c : layout_.columns) {
      const std::string_view t = text(c).value_or("");
      if (layout_.decimalComma && c > 0) {
        // A comma as the decimal sign, for spreadsheets in the locales that write one.
        std::string comma(t);
        std::replace(comma.begin(), comma.end(), '.', ',');
        cell(comma, widths_[c], true);
      } else {
        cell(t, widths_[c], c > 0);
      }
    }
    endLine();
  }
  firstRow_ = false;
}

void TableWriter::finish() {
  if (layout_.format == Format::Json) out_.write(firstRow_ ? "]\n" : "\n]\n");
}

}  // namespace calvoro
