// Fuzzes the compute command: any three texts, several commands in a row on one working
// record, and after each one the design's invariants, not just survival.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calc/calc_state.h"
#include "tests/fake_window.h"

namespace {

constexpr const char* kUnits[] = {"Celsius", "Fahrenheit", "Kelvin", "Rankine"};

struct Fluid {
  const char* text;
  const char* refusal;
};

constexpr Fluid kFluids[] = {
    {"Air", "Value is out of range. Should be betwen 200K and 500K."},
    {"Water", "Value is out of range. Should be betwen 273.16K and 393.16K."},
    {"Carbon Dioxide", "Value is out of range. Should be betwen 273.16K and 573.16K."},
    {"Argon", "Value is out of range. Should be betwen 200K and 400K."},
    {"Helium", "Value is out of range. Should be betwen 200K and 400K."},
    {"Nitrogen", "Value is out of range. Should be betwen 200K and 400K."},
    {"Ethylene Glycol (pure)", "Value is out of range. Should be betwen 273.16K and 423.16K."},
    {"Ethylene Glycol(50%)", "Value is out of range. Should be betwen 273.16K and 423.16K."},
    {"Ethylene Glycol(30%)", "Value is out of range. Should be betwen 273.16K and 423.16K."},
};

constexpr std::string_view kNotANumber =
    "Temperature is not a number. Enter a value such as 25 or -40.5.";

void require(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", invariant);
  std::abort();
}

const Fluid* fluidOf(const std::string& text) {
  for (const Fluid& f : kFluids) {
    if (text == f.text) return &f;
  }
  return nullptr;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// An optional "-", digits with an optional point and 1 to 7 decimals, optionally "e" and a
// whole exponent.
bool isDisplayText(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && t[i] == '-') ++i;
  const std::size_t digits = i;
  while (i < t.size() && isDigit(t[i])) ++i;
  if (i == digits) return false;
  if (i < t.size() && t[i] == '.') {
    const std::size_t decimals = ++i;
    while (i < t.size() && isDigit(t[i])) ++i;
    if (i == decimals || i - decimals > 7) return false;
  }
  if (i < t.size() && t[i] == 'e') {
    ++i;
    if (i < t.size() && t[i] == '-') ++i;
    const std::size_t exponent = i;
    while (i < t.size() && isDigit(t[i])) ++i;
    if (i == exponent) return false;
  }
  return i == t.size();
}

bool propertiesAreZero(const CalcState& s) {
  return s.rho == 0 && s.mu == 0 && s.nu == 0 && s.cp == 0 && s.k == 0 && s.Pr == 0 &&
         s.alpha == 0 && s.beta == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  FakeWindow window;
  Calculation calc(window);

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

    window.enter(std::move(temperature), std::move(unit), fluid);
    window.events.clear();
    window.messages.clear();
    const auto before = window.results;
    calc.Command1_Click();

    const Fluid* chosen = fluidOf(fluid);
    if (window.messages.empty() && window.events.size() == 8) {
      require(chosen != nullptr, "results only for a fluid of the list");
      for (std::size_t i = 0; i < 8; ++i) {
        const std::string prefix = "Text" + std::to_string(i + 3) + "=";
        require(window.events[i].rfind(prefix, 0) == 0, "the boxes are written in order");
        require(isDisplayText(window.events[i].substr(prefix.size())), "display grammar");
      }
      require(calc.state().rho > 0, "the properties hold the results");
    } else if (window.messages.size() == 1 && window.events.size() == 1) {
      const std::string& m = window.messages[0];
      require(m == kNotANumber || (chosen != nullptr && m == chosen->refusal),
              "the message is the refusal of the fluid given, or the not-a-number message");
      require(window.results == before, "a message leaves the boxes");
      require(propertiesAreZero(calc.state()), "a message leaves the properties at 0");
    } else {
      require(window.events.empty(), "results, one message, or nothing");
      require(chosen == nullptr, "nothing happens only for a text of no fluid");
      require(window.results == before, "nothing leaves the boxes");
      require(propertiesAreZero(calc.state()), "nothing leaves the properties at 0");
    }
  }
  return 0;
}
