#pragma once

#include <array>
#include <string>
#include <vector>

#include "calc/calc_state.h"
#include "calc/window_ops.h"
#include "present/results_panel.h"

namespace calvoro {

// Stands in for the window: holds the three inputs, records every write to a result box and
// every message, in the order they happened.
struct FakeWindow : WindowOps, InputTexts {
  FakeWindow() : InputTexts{"25", "Kelvin", "Select the type of fluid"} {}

  std::array<std::string, 8> results;  // Text3 .. Text10
  std::vector<std::string> events;     // "Text3=..." for a write, "message: ..." for a message
  std::vector<std::string> messages;

  std::string text(InputBox box) const override { return textOf(box); }
  void setText(ResultBox box, std::string_view value) override {
    const auto i = static_cast<std::size_t>(box);
    results[i] = value;
    events.push_back("Text" + std::to_string(i + 3) + "=" + results[i]);
  }
  void showInformation(const std::string& message) override {
    messages.push_back(message);
    events.push_back("message: " + message);
  }

  void enter(std::string t, std::string u, std::string f) {
    temperature = std::move(t);
    unit = std::move(u);
    fluid = std::move(f);
  }
};

// One press of Compute on a window that shows these three texts: what the window shows
// afterwards, and the working record.
struct Press {
  FakeWindow window;
  CalcState state;
};

inline Press press(std::string temperature, std::string unit, std::string fluid) {
  Press p;
  p.window.enter(std::move(temperature), std::move(unit), std::move(fluid));
  WindowCalculation calc(p.window);
  calc.Command1_Click();
  p.state = calc.state();
  return p;
}

}  // namespace calvoro
