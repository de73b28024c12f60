#pragma once

#include <QWidget>

namespace calvoro {

// The picture across the window: the program's name over a cold-to-hot temperature scale,
// with a small chart of property curves. Drawn as vectors at paint time, so it is sharp at
// any device pixel ratio and costs nothing before the first paint.
class Banner : public QWidget {
 public:
  explicit Banner(QWidget* parent);
  QSize sizeHint() const override { return {466, 83}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace calvoro
