// One start of a window, timed from outside by startup_runner: creates the application and
// the window, shows it, and leaves once the first paint is done, writing on standard output
// the CLOCK_MONOTONIC time of that moment in nanoseconds, before any teardown.
//   form1  the window
//   plain  the same controls, style and font in plain Qt, written the cheapest way: labels of
//          plain text for the credits and the banner, as the window itself does: the floor
//   empty  a bare QWidget of the window's size; label  the same with one line of text
// The last two are references: they draw no text field, no frame and no picture.

#include <time.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <cstring>

#include "ui/form1.h"

using namespace calvoro;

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

QWidget* plainWindow() {
  auto* w = new QWidget;
  w->setWindowTitle(QStringLiteral("Calvoro"));
  w->setFixedSize(487, 434);
  auto place = [](QWidget* c, int x, int y, int width, int height) {
    c->setGeometry(x, y, width, height);
    return c;
  };
  place(new QLabel(QStringLiteral("Temperature:"), w), 8, 8, 129, 17);
  place(new QLineEdit(QStringLiteral("25"), w), 80, 8, 73, 19);
  auto* unit = new QComboBox(w);
  unit->setEditable(true);
  unit->addItems({"Celsius", "Fahrenheit", "Kelvin", "Rankine"});
  unit->setEditText(QStringLiteral("Kelvin"));
  place(unit, 160, 8, 65, 21);
  place(new QLabel(QStringLiteral("Type of Fluid:"), w), 8, 40, 97, 17);
  auto* fluid = new QComboBox(w);
  fluid->setEditable(true);
  fluid->addItems({"Air", "Water", "Carbon Dioxide", "Argon", "Helium", "Nitrogen",
                   "Ethylene Glycol (pure)", "Ethylene Glycol(50%)", "Ethylene Glycol(30%)"});
  fluid->setEditText(QStringLiteral("Select the type of fluid"));
  place(fluid, 80, 40, 145, 21);
  place(new QPushButton(QStringLiteral("Compute"), w), 16, 72, 201, 25);
  auto* about = place(new QGroupBox(w), 240, 0, 233, 105);
  // The credits and the banner as the cheapest plain Qt writes them: labels of plain text, so
  // no text document and no bold or italic face is loaded.
  auto* credits = new QLabel(QStringLiteral("Calvoro\nThermophysical properties of\nnine working "
                                            "fluids in SI units,\nfrom closed-form correlations"),
                             about);
  credits->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  credits->setEnabled(false);
  place(credits, 8, 16, 217, 81);
  auto* banner = new QLabel(QStringLiteral("Calvoro\nThermophysical properties of working fluids\n"
                                           "\u03c1 \u03bc \u03bd cp k Pr \u03b1 \u03b2"),
                            w);
  QPalette ink = banner->palette();
  ink.setColor(QPalette::Window, QColor(0x10, 0x2a, 0x43));
  ink.setColor(QPalette::WindowText, Qt::white);
  banner->setPalette(ink);
  banner->setAutoFillBackground(true);
  banner->setIndent(16);
  place(banner, 8, 112, 466, 83);
  auto* result = place(new QGroupBox(QStringLiteral("Result"), w), 8, 200, 465, 225);
  const char* captions[] = {"Density:",
                            "Dynamic Viscosity:",
                            "Kinematic Viscosity:",
                            "Speciefic Heat:",
                            "Conducitivty:",
                            "Prandtl Number:",
                            "Thermal Diffusivity:",
                            "Thermal Expansion Coefficient:"};
  const char* units[] = {"Kg/m^3", "Kg/m*s", "m^2/s", "J/Kg*K", "W/m*K", "", "m^2/s", "1/K"};
  for (int i = 0; i < 8; ++i) {
    place(new QLabel(QString::fromLatin1(captions[i]), result), 8, 24 + 24 * i, 161, 17);
    place(new QLineEdit(result), 176, 24 + 24 * i, 145, 19);
    if (*units[i])
      place(new QLabel(QString::fromLatin1(units[i]), result), 328, 24 + 24 * i, 65, 17);
  }
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  const char* variant = argc > 1 ? argv[1] : "form1";
  QApplication app(argc, argv);
  const bool plain = std::strcmp(variant, "plain") == 0;
  if (plain) {
    // The same style and font, set the plain way.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setFont(windowFont());
  } else {
    prepareApplication();
  }
  QWidget* window = nullptr;
  if (plain) {
    window = plainWindow();
  } else if (std::strcmp(variant, "form1") == 0) {
    window = new Form1;
  } else {
    window = new QWidget;
    window->setFixedSize(487, 434);
    if (std::strcmp(variant, "label") == 0) new QLabel(QStringLiteral("Temperature:"), window);
  }
  FirstPaint firstPaint;
  window->installEventFilter(&firstPaint);
  window->show();
  const int status = QApplication::exec();
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  delete window;
  return status;
}
