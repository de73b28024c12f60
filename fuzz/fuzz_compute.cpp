// Fuzzes the compute command: any three texts, several commands in a row on one working
// record. After each command the reaction must be the one an independent reading of the
// inputs calls for: the temperature grammar written out again and read by strtod, the unit
// conversions and the intervals written out again. Then each box must hold the display text
// of its own property, and what the command does not write must carry over.

#include <fuzzer/FuzzedDataProvider.h>
#include <mpfr.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "calc/calc_state.h"
#include "calc/properties.h"
#include "present/results_panel.h"
#include "present/simplify.h"
#include "tests/fake_window.h"

using namespace calvoro;

namespace {

constexpr const char* kUnits[] = {"Celsius", "Fahrenheit", "Kelvin", "Rankine"};

struct Fluid {
  const char* text;
  double low;
  double high;
  const char* lowText;
  const char* highText;
};

constexpr Fluid kFluids[] = {
    {"Air", 200, 500, "200", "500"},
    {"Water", 273.16, 393.16, "273.16", "393.16"},
    {"Carbon Dioxide", 273.16, 573.16, "273.16", "573.16"},
    {"Argon", 200, 400, "200", "400"},
    {"Helium", 200, 400, "200", "400"},
    {"Nitrogen", 200, 400, "200", "400"},
    {"Ethylene Glycol (pure)", 273.16, 423.16, "273.16", "423.16"},
    {"Ethylene Glycol(50%)", 273.16, 423.16, "273.16", "423.16"},
    {"Ethylene Glycol(30%)", 273.16, 423.16, "273.16", "423.16"},
};

constexpr std::string_view kNotANumber =
    "Temperature is not a number. Enter a value such as 25 or -40.5.";

void require(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", invariant);
  std::abort();
}

bool sameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

const Fluid* fluidOf(const std::string& text) {
  for (const Fluid& f : kFluids) {
    if (text == f.text) return &f;
  }
  return nullptr;
}

// The temperature grammar: blanks and tabs around, an optional sign, digits with an optional
// point (at least one digit), an optional exponent; read by the C library. Beyond the range
// of a double it is no number; below it, the zero or subnormal that strtod gives.
std::optional<double> numberOf(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  const std::string t = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i - from;
  };
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t mantissaDigits = digits();
  if (i < t.size() && t[i] == '.') {
    ++i;
    mantissaDigits += digits();
  }
  if (mantissaDigits == 0) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (digits() == 0) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  errno = 0;
  const double v = std::strtod(t.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(v)) return std::nullopt;
  return v;
}

double kelvinOf(double v, const std::string& unit) {
  if (unit == "Celsius") return v + 273.15;
  if (unit == "Fahrenheit") {
    const double q = 5.0 / 9.0;
    return (v - 32) * q + 273.15;
  }
  if (unit == "Rankine") return v * 0.555555556;
  return v;
}

struct Carried {
  double T, T05, T15, T2, T25;
  std::string lowText, highText;
};

Carried carriedOf(const CalcState& s) {
  return {s[Field::T],   s[Field::T05], s[Field::T15], s[Field::T2],
          s[Field::T25], s.lowText,     s.highText};
}

// sqrt(T^k) for T >= 0, correctly rounded by MPFR from T^k formed exactly; where it is
// subnormal, no number (the core rounds it twice there, as it says).
double rootPowerOf(double T, unsigned k) {
  if (T == 0) return 0.0;  // +0 for -0 as well, as pow gives
  mpfr_t wide, root;
  mpfr_init2(wide, 320);
  mpfr_init2(root, 53);
  mpfr_set_d(wide, T, MPFR_RNDN);
  mpfr_pow_ui(wide, wide, k, MPFR_RNDN);
  mpfr_sqrt(root, wide, MPFR_RNDN);
  double r = mpfr_get_d(root, MPFR_RNDN);
  mpfr_clears(wide, root, static_cast<mpfr_ptr>(nullptr));
  if (r != 0 && std::fabs(r) < DBL_MIN) r = std::nan("");
  return r;
}

bool isPowerOf(double got, double want) {
  return std::isnan(want) || sameBits(got, want);
}

void requirePowersOf(const CalcState& s, double T) {
  require(sameBits(s[Field::T], T), "T is the temperature in kelvin");
  require(sameBits(s[Field::T2], T * T), "T^2 is T * T");
  if (!(T >= 0)) {
    require(std::isnan(s[Field::T05]) && std::isnan(s[Field::T15]) && std::isnan(s[Field::T25]),
            "the half powers of a negative T are no numbers");
    return;
  }
  require(isPowerOf(s[Field::T05], rootPowerOf(T, 1)) &&
              isPowerOf(s[Field::T15], rootPowerOf(T, 3)) &&
              isPowerOf(s[Field::T25], rootPowerOf(T, 5)),
          "the powers are the doubles nearest T's");
}

bool propertiesAreZero(const CalcState& s) {
  return std::all_of(kProperties.begin(), kProperties.end(),
                     [&s](const PropertyRow& p) { return s[p.field] == 0; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  FakeWindow window;
  WindowCalculation calc(window);

  bool megabyteDone = false;
  for (int command = 0; command < 4 && input.remaining_bytes() > 0; ++command) {
    const auto shape = input.ConsumeIntegral<uint8_t>();
    std::string temperature = input.ConsumeRandomLengthString(64);
    // A megabyte of the same text, as a paste might bring. Its own bit pattern, and once an
    // input at most: under coverage tracing it runs a thousand times slower than the rest.
    if ((shape & 0xF8) == 0xA8 && !megabyteDone && !temperature.empty()) {
      megabyteDone = true;
      while (temperature.size() < (1u << 20)) temperature += temperature;
    }
    std::string unit = (shape & 2) ? kUnits[input.ConsumeIntegralInRange<std::size_t>(0, 3)]
                                   : input.ConsumeRandomLengthString(32);
    std::string fluid = (shape & 4) ? kFluids[input.ConsumeIntegralInRange<std::size_t>(0, 8)].text
                                    : input.ConsumeRandomLengthString(32);

    const std::optional<double> number = numberOf(temperature);
    const Fluid* chosen = fluidOf(fluid);
    window.enter(std::move(temperature), unit, fluid);
    window.events.clear();
    window.messages.clear();
    const auto before = window.results;
    const Carried carried = carriedOf(calc.state());
    calc.Command1_Click();
    const CalcState& s = calc.state();

    if (!number) {
      require(window.events.size() == 1 && window.messages.size() == 1 &&
                  window.messages[0] == kNotANumber,
              "a text that is no number gets the not-a-number message alone");
      const Carried after = carriedOf(s);
      require(sameBits(after.T, carried.T) && sameBits(after.T05, carried.T05) &&
                  sameBits(after.T15, carried.T15) && sameBits(after.T2, carried.T2) &&
                  sameBits(after.T25, carried.T25),
              "a text that is no number leaves T and its powers");
      require(after.lowText == carried.lowText && after.highText == carried.highText,
              "a text that is no number leaves the bound texts");
    } else {
      const double T = kelvinOf(*number, unit);
      requirePowersOf(s, T);
      if (chosen == nullptr) {
        require(window.events.empty(), "a text of no fluid does nothing");
        require(s.lowText == carried.lowText && s.highText == carried.highText,
                "a text of no fluid leaves the bound texts");
      } else {
        require(s.lowText == chosen->lowText && s.highText == chosen->highText,
                "the routine publishes its own bound texts");
        if (T > chosen->low && T < chosen->high) {
          require(window.messages.empty() && window.events.size() == 8,
                  "inside the open interval: eight results and no message");
          const double shown[] = {s[Field::rho], s[Field::mu], s[Field::nu],    s[Field::cp],
                                  s[Field::k],   s[Field::Pr], s[Field::alpha], s[Field::beta]};
          CalcState scratch;
          for (std::size_t i = 0; i < 8; ++i) {
            const std::string expected =
                "Text" + std::to_string(i + 3) + "=" + simplify(scratch, shown[i]).str();
            require(window.events[i] == expected, "each box, in order, shows its own property");
            require(std::isfinite(shown[i]) && shown[i] > 0, "every property finite and positive");
          }
          require(scratch.mantissaText == s.mantissaText && scratch.exponentText == s.exponentText,
                  "the formatter's texts are those of the last property");
          continue;
        }
        require(window.events.size() == 1 && window.messages.size() == 1 &&
                    window.messages[0] == std::string("Value is out of range. Should be betwen ") +
                                              chosen->lowText + "K and " + chosen->highText + "K.",
                "outside the open interval: the fluid's own refusal alone");
      }
    }
    require(window.results == before, "without results the boxes keep their texts");
    require(propertiesAreZero(s), "without results the properties are 0");
  }
  return 0;
}
