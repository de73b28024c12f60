#include "ui/form1.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QValidator>
#include <cmath>
#include <string>
#include <string_view>

#include "calc/fluids.h"
#include "calc/temperature_units.h"
#include "calvoro.xpm"  // rendered from ui/icons/calvoro.svg by the build
#include "ui/accessibility.h"
#include "ui/banner.h"
#include "ui/layout.h"
#include "ui/style.h"

namespace calvoro {

namespace {

int pixels(int twips) {
  return twips / kTwipsPerPixel;
}

int pixelsRounded(long long twips) {
  return static_cast<int>(std::llround(static_cast<double>(twips) / kTwipsPerPixel));
}

TwipsSize twipsOf(QSize size) {
  return {size.width() * double{kTwipsPerPixel}, size.height() * double{kTwipsPerPixel}};
}

QString qtText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString credits() {
  return QStringLiteral(
      "Calvoro\n"
      "Thermophysical properties of\n"
      "nine working fluids in SI units,\n"
      "from closed-form correlations");
}

// A label, not a text box: read as static text, it takes no focus and no edits, and costs no
// text document.
QWidget* makeCredits(QWidget* parent) {
  auto* box = new QLabel(credits(), parent);
  box->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  box->setMargin(4);  // where a frameless text box would put its first line
  box->setAutoFillBackground(true);
  QPalette palette = box->palette();
  const QColor menu = QApplication::palette("QMenu").color(QPalette::Window);
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Window, menu);
  }
  // Disabled as the layout says, but still meant to be read: the usual disabled grey is too
  // faint on the menu colour.
  palette.setColor(QPalette::Disabled, QPalette::WindowText,
                   palette.color(QPalette::Active, QPalette::WindowText));
  box->setPalette(palette);
  box->setEnabled(false);
  return box;
}

QWidget* makeControl(const ControlRow& c, QWidget* parent) {
  const QString caption = QString::fromUtf8(c.caption ? c.caption : "");
  switch (c.kind) {
    case ControlKind::Label:
      return new QLabel(caption, parent);
    case ControlKind::TextBox:
      return new QLineEdit(caption, parent);
    case ControlKind::Combo: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(true);
      // Typed text must stay as typed: the default completer turns "air" into "Air" on
      // Enter or focus-out and completes "wat" to "Water", and the default insert policy
      // adds whatever is typed to the list.
      combo->setCompleter(nullptr);
      combo->setInsertPolicy(QComboBox::NoInsert);
      return combo;
    }
    case ControlKind::Button: {
      auto* button = new QPushButton(caption, parent);
      // Enter in a box does not compute; Space on the focused button does.
      button->setAutoDefault(false);
      button->setDefault(false);
      return button;
    }
    case ControlKind::Frame:
      return new QGroupBox(caption, parent);
    case ControlKind::Picture:
      return new Banner(parent);
    case ControlKind::Credits:
      return makeCredits(parent);
  }
  return nullptr;
}

// Refuses, whole, an edit that would make a box's text longer than any meaningful one. Qt
// itself would cut a paste at 32767 characters without a word, which can change the value
// ("0" 32764 times, then "3005", reads as 300), and would keep every large paste in the box's
// undo history for as long as the program runs.
class LengthLimit : public QValidator {
 public:
  LengthLimit(qsizetype limit, QObject* parent) : QValidator(parent), limit_(limit) {}
  State validate(QString& input, int&) const override {
    return input.size() <= limit_ ? Acceptable : Invalid;
  }

 private:
  qsizetype limit_;
};

// The control that the layout names. A name that finds none is a fault of the layout table,
// found at once, with the name, instead of as a null pointer somewhere later.
template <typename T>
T* control(const QWidget& form, const char* name) {
  T* found = form.findChild<T*>(QString::fromUtf8(name));
  if (found == nullptr) {
    qFatal("Form1: the layout has no %s named \"%s\"", T::staticMetaObject.className(), name);
  }
  return found;
}

// What the layout table says a control starts with.
const char* captionOf(const char* name) {
  if (const ControlRow* c = layoutRow(name)) return c->caption ? c->caption : "";
  qFatal("Form1: the layout has no row named \"%s\"", name);
}

void fill(QComboBox* combo, const QStringList& items, const char* initialText) {
  combo->addItems(items);
  const QString text = QString::fromUtf8(initialText);
  combo->setCurrentIndex(combo->findText(text));
  combo->setEditText(text);
}

}  // namespace

QFont windowFont() {
  // Narrow enough that every caption fits the part of its label that no box covers: at 12
  // pixels "Dynamic Viscosity:" takes 82 of its label's 89 pixels and "Thermal Expansion
  // Coefficient:" 136 of the 168 that its result box leaves.
  QFont font(QStringLiteral("Liberation Sans Narrow"));
  font.setPixelSize(12);
  return font;
}

void prepareApplication() {
  // The desktop entry's name: a Wayland compositor takes it as the app id, and X11 desktops
  // read the hint, so that a dock groups the window with its launcher and shows its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.calvoro.Calvoro"));
  QApplication::setStyle(new WindowStyle);
  QApplication::setFont(windowFont());
  installAccessibility();
}

Form1::Form1() : calc_(*this) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Calvoro"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowIcon(QIcon(QPixmap(calvoro_xpm)));
  setFont(windowFont());
  setFixedSize(pixels(kClientWidth), pixels(kClientHeight));

  for (const ControlRow& c : kLayout) {
    QWidget* parent = c.parent ? control<QWidget>(*this, c.parent) : this;
    QWidget* control = makeControl(c, parent);
    control->setObjectName(QString::fromUtf8(c.name));
    control->setGeometry(pixels(c.left), pixels(c.top), pixels(c.width), pixels(c.height));
    if (c.accessibleName) control->setAccessibleName(QString::fromUtf8(c.accessibleName));
    if (c.description) control->setAccessibleDescription(QString::fromUtf8(c.description));
  }

  Text1_ = control<QLineEdit>(*this, "Text1");
  Combo1_ = control<QComboBox>(*this, "Combo1");
  Combo2_ = control<QComboBox>(*this, "Combo2");
  Command1_ = control<QPushButton>(*this, "Command1");
  for (std::size_t i = 0; i < results_.size(); ++i) {
    results_[i] = control<QLineEdit>(*this, ("Text" + std::to_string(i + 3)).c_str());
  }

  QStringList units;
  for (std::string_view unit : kUnitList) units << qtText(unit);
  fill(Combo1_, units, captionOf("Combo1"));
  QStringList fluids;
  for (const FluidEntry* entry : kFluidTable) {
    if (entry->inWindow()) fluids << qtText(entry->text);
  }
  fill(Combo2_, fluids, captionOf("Combo2"));

  // Each caption is its box's label, so a screen reader relates the two.
  for (const auto& [label, box] : kCaptions) {
    control<QLabel>(*this, label)->setBuddy(control<QWidget>(*this, box));
  }

  QWidget* previous = nullptr;
  for (const char* name : kTabOrder) {
    QWidget* next = control<QWidget>(*this, name);
    if (previous) setTabOrder(previous, next);
    previous = next;
  }

  connect(Command1_, &QPushButton::clicked, this, &Form1::Command1_Click);
  Command1_->installEventFilter(this);

  Text1_->setValidator(new LengthLimit(kLongestTemperature, Text1_));
  for (QComboBox* combo : {Combo1_, Combo2_}) {
    combo->setValidator(new LengthLimit(kLongestName, combo));
  }
  for (QLineEdit* box : results_) box->setValidator(new LengthLimit(kLongestTemperature, box));
  for (QComboBox* combo : {Combo1_, Combo2_}) announceOpenedItem(combo);

  auto* narrow = new NarrowButtonStyle;
  narrow->setParent(this);
  Combo1_->setStyle(narrow);
  // A text longer than its field is shown from its start once the field is left or an entry
  // is picked, not scrolled to its end. A combo box keeps the focus for its edit field and
  // hands the field its focus events directly, so the combo box is the one to watch.
  for (QWidget* box : {static_cast<QWidget*>(Text1_), static_cast<QWidget*>(Combo1_),
                       static_cast<QWidget*>(Combo2_)}) {
    box->installEventFilter(this);
  }
  for (QComboBox* combo : {Combo1_, Combo2_}) {
    connect(combo, &QComboBox::textActivated, combo,
            [combo] { combo->lineEdit()->setCursorPosition(0); });
  }

  // A Wayland compositor places every window itself; there is nothing to centre.
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) Form_Load(*this);
  Combo1_->setFocus();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Command1_ && event->type() == QEvent::KeyPress) {
    // Enter on the focused button presses it, once for each press: the window has no default
    // button, so Enter anywhere else computes nothing.
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      if (!key->isAutoRepeat()) Command1_->click();
      return true;
    }
  }
  if (event->type() == QEvent::FocusOut) {
    if (auto* combo = qobject_cast<QComboBox*>(watched)) combo->lineEdit()->setCursorPosition(0);
    if (auto* field = qobject_cast<QLineEdit*>(watched)) field->setCursorPosition(0);
  }
  return QWidget::eventFilter(watched, event);
}

std::string Form1::text(InputBox box) const {
  switch (box) {
    case InputBox::Text1:
      return Text1_->text().toStdString();
    case InputBox::Combo1:
      return Combo1_->currentText().toStdString();
    case InputBox::Combo2:
      return Combo2_->currentText().toStdString();
  }
  return {};
}

void Form1::setText(ResultBox box, std::string_view text) {
  results_[static_cast<std::size_t>(box)]->setText(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void Form1::showInformation(const std::string& message) {
  QMessageBox box(QMessageBox::Information, QStringLiteral("Calvoro"),
                  QString::fromStdString(message), QMessageBox::Ok, this);
  box.exec();
}

TwipsSize Form1::screenSize() const {
  return twipsOf(screen()->geometry().size());
}

TwipsSize Form1::outerSize() const {
  return twipsOf(frameGeometry().size());
}

void Form1::moveLeft(long long twips) {
  move(pixelsRounded(twips), pos().y());
}
void Form1::moveTop(long long twips) {
  move(pos().x(), pixelsRounded(twips));
}

}  // namespace calvoro
