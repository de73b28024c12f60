// One start of the window, timed from outside by startup_runner: creates the application and
// the window, shows it, and leaves from its first paint. "empty" shows a bare QWidget
// instead, the floor that any Qt window pays; "label" a QWidget with one line of text, the
// floor of any window that shows text.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <cstring>

#include "ui/form1.h"

namespace {

class FirstPaint : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* event) override {
    // The paint goes ahead; the loop ends once it is done.
    if (event->type() == QEvent::Paint) QCoreApplication::exit(0);
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const char* variant = argc > 1 ? argv[1] : "form1";
  QApplication app(argc, argv);
  prepareApplication();
  QWidget* window = nullptr;
  if (std::strcmp(variant, "empty") == 0) {
    window = new QWidget;
  } else if (std::strcmp(variant, "label") == 0) {
    window = new QWidget;
    new QLabel(QStringLiteral("Temperature:"), window);
  } else {
    window = new Form1;
  }
  FirstPaint firstPaint;
  window->installEventFilter(&firstPaint);
  window->show();
  const int status = QApplication::exec();
  delete window;
  return status;
}
