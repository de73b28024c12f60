#include "ui/form_load.h"

#include <cmath>

namespace calvoro {

namespace {

// Rounds to whole twips, halves to even (the default rounding mode). Screen and window sizes
// lie far inside the range of long long.
long long wholeTwips(double twips) {
  return std::llrint(twips);
}

}  // namespace

void Form_Load(WindowPlacement& window) {
  const TwipsSize screen = window.screenSize();
  const TwipsSize outer = window.outerSize();
  // Each half drops its own remainder before the subtraction; nothing is clamped, so a window
  // larger than the screen gets a negative edge. The left edge is set before the top edge.
  window.moveLeft(wholeTwips(screen.width) / 2 - wholeTwips(outer.width) / 2);
  window.moveTop(wholeTwips(screen.height) / 2 - wholeTwips(outer.height) / 2);
}

}  // namespace calvoro
