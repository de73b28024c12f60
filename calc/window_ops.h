#pragma once

#include <string>
#include <string_view>

namespace calvoro {

// What the calculation needs from its front end, and nothing more, so that the core builds and
// runs without a toolkit. The Qt window implements it, calvoro-table implements it for one
// table row, and the tests implement it with a fake.

enum class InputBox { Text1, Combo1, Combo2 };

// The result boxes, in the order the properties travel: density first, expansion last.
enum class ResultBox { Text3, Text4, Text5, Text6, Text7, Text8, Text9, Text10 };

// The three inputs kept as texts, by a front end that holds them itself rather than in
// widgets (the web page, and the tests' stand-in for the window), and given out as
// WindowOps::text gives them.
struct InputTexts {
  std::string temperature, unit, fluid;

  std::string textOf(InputBox box) const {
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
};

class WindowOps {
 public:
  // The text shown at the moment of the call, unchanged; for a combo box its edit field.
  virtual std::string text(InputBox box) const = 0;
  // Replaces the whole text of a result box.
  virtual void setText(ResultBox box, std::string_view text) = 0;
  // A modal information box titled "Calvoro" with one OK button; returns once it is closed.
  virtual void showInformation(const std::string& message) = 0;

 protected:
  ~WindowOps() = default;
};

}  // namespace calvoro
