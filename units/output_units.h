#pragma once

// The units in which the table program and the Python module write T and the
// properties. SI, the window's units, unless the user names others; those are read and
// converted by UDUNITS-2, whose database is loaded only then.

#include <array>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "calc/properties.h"

namespace calvoro {

// What is wrong with the units asked for, in one line.
class OutputUnitsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class OutputUnits {
 public:
  // SI: nothing is converted.
  OutputUnits();

  // A preset (si, engineering, us), or comma-separated QUANTITY=UNIT pairs, after which a
  // preset may come first: "us,T=degC". Throws OutputUnitsError.
  static OutputUnits parse(std::string_view request);

  // What a preset gives, "T=degC, mu=mPa*s, ...", for the documentation.
  static std::string presetText(std::string_view preset);

  // Whether any quantity is converted from SI.
  bool converts() const;
  // Whether T is written in the unit of the window's unit text, K included: then T is the
  // temperature as given, not its kelvin value converted back, which rounds twice (68 °F
  // would come back as 67.99999999999994).
  bool writesTIn(std::string_view unitText) const;
  // Quantity i's unit, as the user gave it, or its SI unit.
  std::string_view unitText(std::size_t i) const { return texts_[i]; }
  // Quantity i of one point, from its SI value.
  double convert(std::size_t i, double si) const;
  // Quantity i of n points, in place.
  void convert(std::size_t i, double* values, std::size_t n) const;

 private:
  struct Converter;
  std::array<std::string, kQuantities> texts_;
  std::array<std::shared_ptr<const Converter>, kQuantities> converters_;  // null: SI
};

}  // namespace calvoro
