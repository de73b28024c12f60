#pragma once

namespace calvoro {

// Centring at load works in twips: 1/1440 inch, 15 to a pixel at 96 dpi. The window provides
// these operations; Form_Load itself needs no toolkit, so it is tested without a screen.

struct TwipsSize {
  double width = 0;
  double height = 0;
};

class WindowPlacement {
 public:
  virtual TwipsSize screenSize() const = 0;
  virtual TwipsSize outerSize() const = 0;  // frame and title bar included
  virtual void moveLeft(long long twips) = 0;
  virtual void moveTop(long long twips) = 0;

 protected:
  ~WindowPlacement() = default;
};

// Centres the window on the screen before it is first shown, in whole twips; in a direction in
// which the window is larger than the screen, its edge goes to the screen's edge.
void Form_Load(WindowPlacement& window);

}  // namespace calvoro
