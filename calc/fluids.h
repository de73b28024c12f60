#pragma once

// The fluid catalogue: for each fluid the name a script types, the text that selects it in
// the window, its routine there (or none, for a fluid the window does not list), its open
// temperature interval and the correlations that the shared evaluation frame runs. Every list
// of fluids that a user reads, and every count of them, is taken from here.

#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

#include "calc/calc_state.h"
#include "calc/lanes.h"

// The vector units are x86's. Where the compiler can ask the CPU for them, the lane loops are
// built for each; elsewhere, as in WebAssembly, only the one-point loop is built, and every
// call takes it.
#if __has_builtin(__builtin_cpu_supports) && __has_include(<immintrin.h>)
#define CALVORO_VECTOR_UNITS 1
#else
#define CALVORO_VECTOR_UNITS 0
#endif

namespace calvoro {

// A closed form over the fields of the working record, written once as a generic lambda and
// evaluated on one record or on four or eight points at a time (calc/lanes.h): the same
// expression, so the same doubles.
class Correlation {
 public:
  constexpr Correlation(std::nullptr_t = nullptr) {}
  template <typename Form>
  constexpr Correlation(Form) : one_(&one<Form>) {
    // The lane forms exist only where a lane loop is built.
    if constexpr (CALVORO_VECTOR_UNITS) {
      four_ = &lanes<Form, 4>;
      eight_ = &lanes<Form, 8>;
    }
  }

  explicit constexpr operator bool() const { return one_ != nullptr; }
  // On one point, or on the N lanes of each field.
  template <typename Value>
  [[gnu::always_inline]] Value operator()(const NumbersOf<Value>& s) const {
    if constexpr (std::is_same_v<Value, double>) {
      return one_(s);
    } else {
      Value out;
      if constexpr (sizeof(Value) == sizeof(LanesOf<4>)) {
        four_(s, out);
      } else {
        eight_(s, out);
      }
      return out;
    }
  }

 private:
  template <typename Form>
  static double one(const Numbers& s) {
    return Form{}(s);
  }
  template <typename Form, std::size_t N>
  static void lanes(const LaneStateOf<N>& s, LanesOf<N>& out) {
    if constexpr (std::is_same_v<decltype(Form{}(s)), double>) {
      out = LanesOf<N>{} + Form{}(s);  // a positive constant: 0 + c is c in every lane
    } else {
      out = Form{}(s);
    }
  }

  double (*one_)(const Numbers&) = nullptr;
  void (*four_)(const LaneStateOf<4>&, LanesOf<4>&) = nullptr;
  void (*eight_)(const LaneStateOf<8>&, LanesOf<8>&) = nullptr;
};

struct Correlations {
  Correlation rho;
  Correlation mu;
  bool muIsCubeRoot;  // the series gives the cube root of mu; the frame cubes it
  Correlation cp;
  Correlation k;
  Correlation alpha;  // argon, helium and nitrogen; none takes the frame's nu / Pr
  Correlation beta;   // the liquids, from their density series; none takes 1 / T
};

struct FluidEntry {
  std::string_view shortName;      // what a script types: "glycol50"
  std::string_view text;           // the window's text, compared whole, exactly, case-sensitively
  void (Calculation::*routine)();  // nullptr: the window does not list the fluid
  double low;                      // kelvin, both ends excluded
  double high;
  std::string_view lowText;
  std::string_view highText;
  Correlations correlations;

  constexpr bool inWindow() const { return routine != nullptr; }
};

// The pressure for which every value of every fluid stands.
inline constexpr std::string_view kPressure = "101325 Pa";

// Every fluid. The rows the window lists are its list and its dispatch, in this order: the
// first equal text wins. The table program and the module take every row.
extern const std::span<const FluidEntry* const> kFluidTable;

}  // namespace calvoro
