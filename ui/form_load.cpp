#include "ui/form_load.h"

#include <cmath>

namespace calvoro {

namespace {

// Rounds to whole twips, halves to even (the default rounding mode). Screen and window sizes
// lie far inside the range of long long.
long long wholeTwips(double twips) {
  return std::llrint(twips);
}

// Each half drops its own remainder before the subtraction. A window larger than the screen in
// a direction goes to the screen's edge instead, so that its title bar and its first controls
// stay on the screen.
long long centredEdge(double screen, double window) {
  const long long screenTwips = wholeTwips(screen);
  const long long windowTwips = wholeTwips(window);
  if (windowTwips > screenTwips) return 0;
  return screenTwips / 2 - windowTwips / 2;
}

}  // namespace

void Form_Load(WindowPlacement& window) {
  const TwipsSize screen = window.screenSize();
  const TwipsSize outer = window.outerSize();
  // The left edge is set before the top edge.
  window.moveLeft(centredEdge(screen.width, outer.width));
  window.moveTop(centredEdge(screen.height, outer.height));
}

}  // namespace calvoro
