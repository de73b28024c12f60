#include "ui/banner.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace calvoro {

namespace {

const QColor kInk(0x10, 0x2a, 0x43);
const QColor kInkLight(0x24, 0x3b, 0x53);
const QColor kCold(0x2f, 0x6f, 0xd0);
const QColor kWarm(0xf0, 0x8a, 0x24);
const QColor kHot(0xd8, 0x34, 0x2c);

// A curve over the chart's unit square, x and y from 0 to 1, y upwards.
template <typename F>
QPainterPath curve(const QRectF& box, F y) {
  QPainterPath path;
  for (int i = 0; i <= 40; ++i) {
    const double x = i / 40.0;
    const QPointF p(box.left() + x * box.width(), box.bottom() - y(x) * box.height());
    if (i == 0) {
      path.moveTo(p);
    } else {
      path.lineTo(p);
    }
  }
  return path;
}

}  // namespace

Banner::Banner(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // What the picture shows, for those who cannot see it.
  setAccessibleDescription(QString::fromUtf8(
      "The name Calvoro over the subtitle \u201cThermophysical properties of working fluids\u201d "
      "and the symbols \u03c1, \u03bc, \u03bd, cp, k, Pr, \u03b1 and \u03b2, beside a small chart "
      "of three property curves over temperature, on a cold-to-hot scale"));
}

void Banner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF all = rect();

  QLinearGradient ground(all.topLeft(), all.bottomRight());
  ground.setColorAt(0, kInk);
  ground.setColorAt(1, kInkLight);
  p.fillRect(all, ground);

  // The temperature scale along the foot, cold to hot.
  QLinearGradient scale(all.left(), 0, all.right(), 0);
  scale.setColorAt(0, kCold);
  scale.setColorAt(0.6, kWarm);
  scale.setColorAt(1, kHot);
  p.fillRect(QRectF(all.left(), all.bottom() - 5, all.width(), 5), scale);

  // Every text in the window's one font face, only larger for the name: a bold or an italic
  // face would be one more font file to load before the first paint.
  QFont title = font();
  title.setPixelSize(30);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRectF(16, 8, 260, 38), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Calvoro"));

  QFont subtitle = font();
  subtitle.setPixelSize(12);
  p.setFont(subtitle);
  p.setPen(QColor(0xbc, 0xcc, 0xdc));
  p.drawText(QRectF(17, 44, 280, 16), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Thermophysical properties of working fluids"));
  p.setPen(QColor(0x8f, 0xc1, 0xff));
  p.drawText(QRectF(17, 59, 280, 16), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8("\u03c1   \u03bc   \u03bd   cp   k   Pr   \u03b1   \u03b2"));

  // The chart: a faint grid, and the shapes these fluids show over temperature.
  const QRectF box(300, 12, 150, 56);
  p.setPen(QPen(QColor(255, 255, 255, 40), 1));
  for (int i = 0; i <= 4; ++i) {
    const double x = box.left() + i * box.width() / 4;
    p.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
  }
  for (int i = 0; i <= 2; ++i) {
    const double y = box.top() + i * box.height() / 2;
    p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
  }
  p.setPen(QPen(QColor(255, 255, 255, 140), 1.2));
  p.drawLine(box.bottomLeft(), box.bottomRight());
  p.drawLine(box.bottomLeft(), box.topLeft());

  p.setBrush(Qt::NoBrush);
  // A liquid's viscosity falls steeply, a gas's conductivity rises gently, density in between.
  p.setPen(QPen(QColor(0x5e, 0xd3, 0xf3), 2));
  p.drawPath(curve(box, [](double x) { return 0.08 + 0.86 * std::exp(-3.2 * x); }));
  p.setPen(QPen(kWarm, 2));
  p.drawPath(curve(box, [](double x) { return 0.12 + 0.7 * std::pow(x, 0.8); }));
  p.setPen(QPen(QColor(0xf7, 0x8f, 0xb3), 2));
  p.drawPath(curve(box, [](double x) { return 0.62 - 0.25 * x * x; }));

  p.setFont(subtitle);
  p.setPen(QColor(0xbc, 0xcc, 0xdc));
  p.drawText(QRectF(box.right() + 2, box.bottom() - 14, 14, 14), Qt::AlignCenter,
             QStringLiteral("T"));
}

}  // namespace calvoro
