#pragma once

#include <array>
#include <string>
#include <vector>

#include "calc/window_ops.h"
#include "ui/form_load.h"

// Stands in for the window: holds the three inputs, records every write to a result box and
// every message, in the order they happened.
struct FakeWindow : WindowOps, WindowPlacement {
  std::string temperature = "25";
  std::string unit = "Kelvin";
  std::string fluid = "Select the type of fluid";

  std::array<std::string, 8> results;  // Text3 .. Text10
  std::vector<std::string> events;     // "Text3=..." for a write, "message: ..." for a message
  std::vector<std::string> messages;

  TwipsSize screen;
  TwipsSize outer;
  std::vector<std::string> moves;  // "left=..." and "top=..." in the order they came

  std::string text(InputBox box) const override {
    switch (box) {
      case InputBox::Text1:
        return temperature;
      case InputBox::Combo1:
        return unit;
      case InputBox::Combo2:
        return fluid;
    }
    return {};
  }
  void setText(ResultBox box, const std::string& value) override {
    const auto i = static_cast<std::size_t>(box);
    results[i] = value;
    events.push_back("Text" + std::to_string(i + 3) + "=" + value);
  }
  void showInformation(const std::string& message) override {
    messages.push_back(message);
    events.push_back("message: " + message);
  }
  TwipsSize screenSize() const override { return screen; }
  TwipsSize outerSize() const override { return outer; }
  void moveLeft(long long twips) override { moves.push_back("left=" + std::to_string(twips)); }
  void moveTop(long long twips) override { moves.push_back("top=" + std::to_string(twips)); }

  void enter(std::string t, std::string u, std::string f) {
    temperature = std::move(t);
    unit = std::move(u);
    fluid = std::move(f);
  }
};
