#pragma once

#include <QProxyStyle>

namespace calvoro {

// Fusion, whose metrics the fixed layout was fitted to, with its group-box frame drawn as
// lines: Fusion draws that frame from a PNG, and reading it loads the image plugins (and
// libjpeg with them) on the first paint, for two rectangles.
class WindowStyle : public QProxyStyle {
 public:
  WindowStyle();
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

// Fusion gives a combo box's drop-down button 21 pixels. The unit box is 65 pixels wide, which
// leaves its edit field 40, and "Fahrenheit" needs 47 and two pixels at each side: this style
// draws the button narrower and gives the edit field what it frees, in the same outer geometry.
class NarrowButtonStyle : public QProxyStyle {
 public:
  static constexpr int kButtonWidth = 9;

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget) const override;
};

}  // namespace calvoro
