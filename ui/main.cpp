#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calvoro/version.h"
#include "ui/form1.h"

using namespace calvoro;

namespace {

// Qt meets a window system it cannot reach with a few warnings, then aborts with a long
// report, and the Wayland library writes its own complaints straight to standard error.
// Until the application stands, Qt's messages are held back and standard error goes nowhere;
// a start that fails ends with one line that says what is wrong and what to do.
QStringList heldBack;
int standardError = -1;  // the real one, while it is set aside

void setStandardErrorAside() {
  std::fflush(stderr);
  standardError = dup(STDERR_FILENO);
  const int nowhere = open("/dev/null", O_WRONLY);
  if (standardError < 0 || nowhere < 0) return;
  dup2(nowhere, STDERR_FILENO);
  close(nowhere);
}

void restoreStandardError() {
  if (standardError < 0) return;
  std::fflush(stderr);
  dup2(standardError, STDERR_FILENO);
  close(standardError);
  standardError = -1;
}

QString explanation(const QString& fatal) {
  QStringList unreachable;
  for (const QString& note : heldBack) {
    // Qt tries X after Wayland even without DISPLAY; only a display that was named counts.
    if (note.contains(QLatin1String("could not connect to display"))) {
      if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        unreachable << QStringLiteral("the X display \"%1\"").arg(qEnvironmentVariable("DISPLAY"));
      }
    } else if (note.startsWith(QLatin1String("Failed to create wl_display"))) {
      unreachable << QStringLiteral("the Wayland display \"%1\"")
                         .arg(qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0")));
    }
  }
  if (!unreachable.isEmpty()) {
    return QStringLiteral(
               "cannot open the window: %1 %2; start a desktop session there, or set DISPLAY "
               "or WAYLAND_DISPLAY to one that runs")
        .arg(unreachable.join(QLatin1String(" and ")), unreachable.size() == 1
                                                           ? QLatin1String("does not answer")
                                                           : QLatin1String("do not answer"));
  }
  QString reason = heldBack.isEmpty() ? fatal : heldBack.last();
  reason = reason.simplified();
  return QStringLiteral(
             "cannot open the window: no window system plugin could start (%1); check DISPLAY "
             "and WAYLAND_DISPLAY, or choose a platform with -platform")
      .arg(reason);
}

void holdBack(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) {
    heldBack << message;
    return;
  }
  restoreStandardError();
  std::fprintf(stderr, "calvoro: %s\n", qPrintable(explanation(message)));
  std::fflush(stderr);
  std::_Exit(1);
}

constexpr const char* kHelp =
    "Usage: calvoro [OPTION]...\n"
    "Open Calvoro's window: type a temperature, pick its unit and one of nine\n"
    "working fluids, press Compute, and read eight thermophysical properties in\n"
    "SI units. calvoro-table prints the same properties as tables, for scripts\n"
    "and spreadsheets.\n"
    "\n"
    "Options:\n"
    "  -platform NAME  the Qt platform to open the window on: xcb, wayland,\n"
    "                  offscreen...; QT_QPA_PLATFORM names one too\n"
    "      --help      display this help and exit\n"
    "      --version   output version information and exit\n"
    "Other options are Qt's own, as for any Qt program.\n"
    "\n"
    "Exit status:\n"
    "  0  the window was closed, or --help or --version answered\n"
    "  1  no window could open: one line on standard error says why\n";

// The status once an answer is written: 0, or 1 with the reason when it could not be.
int written(const char* text) {
  if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  std::fprintf(stderr, "calvoro: write error: %s\n", std::strerror(errno));
  return 1;
}

// --help and --version answer at once, with no display: the first of them on the line wins.
// Anything else is Qt's to read.
int answerInformationOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) return written(kHelp);
    if (std::strcmp(argv[i], "--version") == 0)
      return written((std::string("calvoro ") + kVersion + "\n").c_str());
  }
  return -1;
}

// A platform named on the command line or in QT_QPA_PLATFORM is Qt's to honour, display or not.
bool platformChosen(int argc, char** argv) {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = answerInformationOptions(argc, argv); status >= 0) return status;
  if (!platformChosen(argc, argv) && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::fputs(
        "calvoro: no display to open the window on: DISPLAY and WAYLAND_DISPLAY are unset; "
        "start it in a desktop session, or choose a platform with -platform\n",
        stderr);
    return 1;
  }
  qInstallMessageHandler(holdBack);
  setStandardErrorAside();
  QApplication app(argc, argv);
  // Standing: what was held back (a Wayland display that failed before X answered, say) is
  // no longer news, and messages take their usual way again.
  restoreStandardError();
  qInstallMessageHandler(nullptr);
  heldBack.clear();

  prepareApplication();
  Form1 window;
  window.show();
  return app.exec();
}
