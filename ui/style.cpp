#include "ui/style.h"

#include <QGroupBox>
#include <QPainter>
#include <QStyleOption>

namespace calvoro {

WindowStyle::WindowStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

namespace {

// A shade of the window colour, as Fusion's translucent frame image gives it over that colour.
QColor shade(const QColor& window, int parts) {
  return QColor::fromRgb(window.red() * parts / 239, window.green() * parts / 239,
                         window.blue() * parts / 239);
}

}  // namespace

void WindowStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
  if (element != PE_FrameGroupBox) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  // Fusion's frame, shade for shade and where Fusion puts it: below the title, a pixel in
  // from the left; a faintly darker field, a light line inside the border, and the border
  // with its corners rounded off.
  const auto* box = qobject_cast<const QGroupBox*>(widget);
  const bool titled = box == nullptr || !box->title().isEmpty() || box->isCheckable();
  const int top = option->rect.top() + 4 + (titled ? option->fontMetrics.height() : 0);
  const QRect r(QPoint(option->rect.left() + 1, top), option->rect.bottomRight());
  const QColor window = option->palette.color(QPalette::Window);
  painter->save();
  painter->fillRect(r.adjusted(2, 2, -2, -2), shade(window, 236));
  painter->setPen(shade(window, 232));
  painter->drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
  painter->drawLine(r.left() + 1, r.top() + 2, r.left() + 1, r.bottom() - 1);
  painter->setPen(shade(window, 233));
  painter->drawLine(r.left() + 2, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
  painter->drawLine(r.right() - 1, r.top() + 2, r.right() - 1, r.bottom() - 2);
  painter->setPen(shade(window, 215));
  painter->drawLine(r.left() + 1, r.top(), r.right() - 1, r.top());
  painter->drawLine(r.left() + 1, r.bottom(), r.right() - 1, r.bottom());
  painter->drawLine(r.left(), r.top() + 1, r.left(), r.bottom() - 1);
  painter->drawLine(r.right(), r.top() + 1, r.right(), r.bottom() - 1);
  painter->setPen(shade(window, 229));
  for (const QPoint& corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
    painter->drawPoint(corner);
  }
  painter->restore();
}

QRect NarrowButtonStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                        SubControl sub, const QWidget* widget) const {
  QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
  if (control != CC_ComboBox) return rect;
  const QRect arrow = QProxyStyle::subControlRect(control, option, SC_ComboBoxArrow, widget);
  const int freed = arrow.width() - kButtonWidth;
  if (freed <= 0) return rect;
  if (sub == SC_ComboBoxArrow) rect.setLeft(rect.left() + freed);
  if (sub == SC_ComboBoxEditField) rect.setRight(rect.right() + freed);
  return rect;
}

}  // namespace calvoro
