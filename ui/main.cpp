#include <QApplication>
#include <cstdio>

#include "ui/form1.h"

int main(int argc, char** argv) {
  // Qt aborts with a long report when it finds no display; say it in one line instead.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::fputs(
        "calvoro: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset)\n",
        stderr);
    return 1;
  }
  QApplication app(argc, argv);
  prepareApplication();
  Form1 window;
  window.show();
  return app.exec();
}
