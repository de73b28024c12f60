// The window as a user meets it, under the offscreen platform: its layout against the
// control table written out by hand, its lists and texts, the keyboard, and Compute with its
// results and messages.

#include "ui/form1.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <memory>
#include <tuple>

#include "tests/expected_messages.h"
#include "tests/message_catcher.h"
#include "ui/layout.h"

using namespace calvoro;

namespace {

// The keyboard order, written out by hand.
const QStringList kKeyboardOrder = {"Combo1", "Text1", "Combo2", "Command1", "Text3", "Text4",
                                    "Text5",  "Text6", "Text7",  "Text8",    "Text9", "Text10"};

// Where typing goes: a text box itself, or the edit field of an editable combo box.
QLineEdit* editOf(QWidget* box) {
  // A QComboBox is not a QLineEdit, so the cast is tried on the combo box first and its inner
  // field returned. The result is null for a combo box that is not editable and for a widget of
  // another kind; callers use it unchecked, so they pass boxes that can be typed in.
  if (auto* combo = qobject_cast<QComboBox*>(box)) return combo->lineEdit();
  return qobject_cast<QLineEdit*>(box);
}

#ifdef __SANITIZE_ADDRESS__
constexpr int kLargePastes = 2;  // each one is slow under the sanitizer
#else
// Enough to show a leak: a megabyte of characters is 2 MiB of UTF-16, so twenty kept copies would
// hold 40 MiB, well over the 16 MiB that oversizedTextIsRefusedWhole allows.
constexpr int kLargePastes = 20;
#endif

// Resident memory of this process, from the second field of statm, which counts pages; the factor
// 4 takes a page as 4 KiB. The result is 0 if the file cannot be opened or the field is missing,
// so use it for differences between two calls.
long residentKilobytes() {
  QFile status(QStringLiteral("/proc/self/statm"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  return status.readAll().split(' ').value(1).toLong() * 4;
}

QStringList itemsOf(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data fills the table for the slot of the same name, which then runs once per row, with init
// before and cleanup after each run.
class Form1Test : public QObject {
  Q_OBJECT

 private:
  // The window under test, new for each run of a test slot. It is null while a _data slot runs,
  // because init comes after it, so the tables must be built without touching the window.
  std::unique_ptr<Form1> form;

  // Finds a control by its object name at any depth, so those inside the two frames are found as
  // well. The type must match too: asking for a QLineEdit named Combo1 finds nothing. A miss ends
  // the whole run with the name in the message, so callers need no null check.
  template <typename T>
  T* control(const char* name) const {
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    if (!w) qFatal("no control %s", name);
    return w;
  }
  // The texts of Text3 to Text10, top to bottom: index 0 is the density, index 7 the thermal
  // expansion coefficient. Tests compare this list before and after an action to see whether a
  // compute wrote anything.
  QStringList results() const {
    QStringList texts;
    for (int i = 3; i <= 10; ++i)
      texts << control<QLineEdit>(qPrintable(QStringLiteral("Text%1").arg(i)))->text();
    return texts;
  }
  // Replaces a box's text by real key events, so the box's own limits, completion and undo history
  // take part, which setText would bypass. The Backspace clears the old text even when the new
  // text is empty and no other key follows.
  void type(QWidget* box, const QString& text) {
    QLineEdit* edit = editOf(box);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  // Replaces a box's text through the clipboard, as a paste would.
  void paste(QWidget* box, const QString& text) {
    QLineEdit* edit = editOf(box);
    QGuiApplication::clipboard()->setText(text);
    edit->setFocus();
    // With the whole text selected, an accepted paste replaces it, and an empty clipboard text
    // empties the box. A refused paste must leave the old text standing, selection or not.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  }
  // Fills the three inputs without computing, so a test can still change something or install a
  // MessageCatcher before it calls compute.
  void enter(const QString& temperature, const QString& unit, const QString& fluid) {
    type(control<QLineEdit>("Text1"), temperature);
    type(control<QComboBox>("Combo1"), unit);
    type(control<QComboBox>("Combo2"), fluid);
  }
  void compute() { QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton); }

 private slots:
  // Runs once, after QTEST_MAIN has made the application and before init builds the first window.
  void initTestCase() { prepareApplication(); }

  void init() {
    form = std::make_unique<Form1>();
    form->show();
    form->activateWindow();
    // Keyboard focus exists only in an active window; without this wait
    // QApplication::focusWidget() could still be null when a test sends its first key. If the wait
    // fails, Qt Test skips the test slot for that run.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
  }
  // Qt Test calls this even after a failed check, so one run's texts and focus never reach the
  // next.
  void cleanup() { form.reset(); }

  void layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("kind");
    // Position and size in twips, 15 to the pixel, measured from the parent's corner and not from
    // the window's: Text2 at 120, 240 lies 8 pixels right of and 16 below the corner of Frame2.
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("caption");
    const auto row = [](const char* name, const char* parent, const char* kind, int left, int top,
                        int width, int height, const char* caption) {
      QTest::newRow(name) << name << parent << kind << QRect(left, top, width, height)
                          << QString::fromLatin1(caption);
    };
    row("Label1", "Form1", "QLabel", 120, 120, 1935, 255, "Temperature:");
    row("Text1", "Form1", "QLineEdit", 1200, 120, 1095, 285, "25");
    row("Combo1", "Form1", "QComboBox", 2400, 120, 975, 315, "Kelvin");
    row("Label2", "Form1", "QLabel", 120, 600, 1455, 255, "Type of Fluid:");
    row("Combo2", "Form1", "QComboBox", 1200, 600, 2175, 315, "Select the type of fluid");
    row("Command1", "Form1", "QPushButton", 240, 1080, 3015, 375, "Compute");
    row("Frame2", "Form1", "QGroupBox", 3600, 0, 3495, 1575, "");
    // Any widget inherits QWidget, so this row leaves the kind of the banner open and pins its
    // place and parent.
    row("Image1", "Form1", "QWidget", 120, 1680, 6990, 1245, "");
    row("Frame1", "Form1", "QGroupBox", 120, 3000, 6975, 3375, "Result");
    // The null caption becomes a null QString. The layout test never compares it, since it leaves
    // out the text of Text2.
    row("Text2", "Frame2", "QLabel", 120, 240, 3255, 1215, nullptr);
    row("Label3", "Frame2", "QLabel", 120, 240, 3255, 1095, "");
    row("Label4", "Frame1", "QLabel", 120, 360, 2415, 255, "Density:");
    row("Label5", "Frame1", "QLabel", 120, 720, 1335, 255, "Dynamic Viscosity:");
    row("Label6", "Frame1", "QLabel", 120, 1080, 1455, 255, "Kinematic Viscosity:");
    row("Label7", "Frame1", "QLabel", 120, 1440, 1455, 255, "Speciefic Heat:");
    row("Label8", "Frame1", "QLabel", 120, 1800, 2775, 255, "Conducitivty:");
    row("Label9", "Frame1", "QLabel", 120, 2160, 2535, 255, "Prandtl Number:");
    row("Label10", "Frame1", "QLabel", 120, 2520, 2655, 255, "Thermal Diffusivity:");
    row("Label11", "Frame1", "QLabel", 120, 2880, 2535, 255, "Thermal Expansion Coefficient:");
    // The eight result boxes stand 360 twips, or 24 pixels, apart, level with Label4 to Label11: i
    // = 0 gives Text3 at 360, i = 7 gives Text10 at 360 + 2520 = 2880.
    for (int i = 0; i < 8; ++i) {
      const QByteArray box = "Text" + QByteArray::number(i + 3);
      row(box.constData(), "Frame1", "QLineEdit", 2640, 360 + 360 * i, 2175, 285, "");
    }
    row("Label12", "Frame1", "QLabel", 4920, 360, 975, 255, "Kg/m^3");
    row("Label13", "Frame1", "QLabel", 4920, 720, 855, 255, "Kg/m*s");
    row("Label14", "Frame1", "QLabel", 4920, 1080, 975, 255, "m^2/s");
    row("Label15", "Frame1", "QLabel", 4920, 1440, 735, 255, "J/Kg*K");
    row("Label16", "Frame1", "QLabel", 4920, 1800, 975, 255, "W/m*K");
    // The row at 2160 has no unit label, because the Prandtl number has no dimension.
    row("Label18", "Frame1", "QLabel", 4920, 2520, 855, 255, "m^2/s");
    row("Label19", "Frame1", "QLabel", 4920, 2880, 855, 255, "1/K");
  }

  void layout() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QString, kind);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    // Looked up as a plain QWidget, so that a control of the wrong kind fails the check of its
    // kind below with its class name, instead of ending the run in control.
    QWidget* w = control<QWidget>(qPrintable(name));
    QCOMPARE(w->parentWidget()->objectName(), parent);
    QVERIFY2(w->inherits(qPrintable(kind)), w->metaObject()->className());
    const QRect g = w->geometry();
    // Pixels are scaled up rather than twips divided down, so no rounding can hide a difference.
    // Text1 at 80, 8 with 73 x 19 pixels gives 1200, 120, 1095, 285, as in its row.
    QCOMPARE(QRect(g.x() * 15, g.y() * 15, g.width() * 15, g.height() * 15), twips);
    // The credits' wording is the program's own; listsAndInitialTexts looks at it.
    auto* label = qobject_cast<QLabel*>(w);
    // These five classes do not derive from one another, so at most one of the comparisons applies
    // to a control. A widget of none of them passes on its geometry, parent and kind alone.
    if (label && name != QLatin1String("Text2")) QCOMPARE(label->text(), caption);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) QCOMPARE(edit->text(), caption);
    if (auto* combo = qobject_cast<QComboBox*>(w)) QCOMPARE(combo->currentText(), caption);
    if (auto* button = qobject_cast<QPushButton*>(w)) QCOMPARE(button->text(), caption);
    if (auto* frame = qobject_cast<QGroupBox*>(w)) QCOMPARE(frame->title(), caption);
  }

  // The table above pins what the window must show; this one holds the window to its own
  // layout table, so a row that the window ignores is found.
  void theWindowIsItsLayoutTable() {
    for (const ControlRow& row : kLayout) {
      QWidget* w = control<QWidget>(row.name);
      // A null parent in the layout table means that the control sits directly on the window.
      QCOMPARE(w->parentWidget()->objectName(),
               QString::fromLatin1(row.parent ? row.parent : "Form1"));
      const QRect g = w->geometry();
      QCOMPARE(QRect(g.x() * 15, g.y() * 15, g.width() * 15, g.height() * 15),
               QRect(row.left, row.top, row.width, row.height));
      // A null caption makes no claim about the text, so such a row is held to its parent and
      // geometry only.
      if (!row.caption) continue;
      const QString caption = QString::fromUtf8(row.caption);
      if (auto* label = qobject_cast<QLabel*>(w)) QCOMPARE(label->text(), caption);
      if (auto* edit = qobject_cast<QLineEdit*>(w)) QCOMPARE(edit->text(), caption);
      if (auto* combo = qobject_cast<QComboBox*>(w)) QCOMPARE(combo->currentText(), caption);
      if (auto* button = qobject_cast<QPushButton*>(w)) QCOMPARE(button->text(), caption);
      if (auto* frame = qobject_cast<QGroupBox*>(w)) QCOMPARE(frame->title(), caption);
    }
  }

  void boxesLieOverTheLabelsTheyCover() {
    const auto above = [this](const char* upper, const char* lower) {
      QWidget* u = control<QWidget>(upper);
      QWidget* l = control<QWidget>(lower);
      // Among siblings, Qt paints a later child over an earlier one, so the place in this list is
      // the stacking order. It matters because the labels run under the boxes: Label1 reaches to
      // 120 + 1935 = 2055 twips while Text1 starts at 1200. Both names must share a parent, which
      // the layout test pins.
      const QObjectList& order = u->parentWidget()->children();
      return order.indexOf(u) > order.indexOf(l);
    };
    QVERIFY(above("Text2", "Label3"));
    QVERIFY(above("Text1", "Label1"));
    QVERIFY(above("Combo2", "Label2"));
    QVERIFY(above("Text10", "Label11"));
    QVERIFY(above("Text7", "Label8"));
  }

  void theWindow() {
    QCOMPARE(form->windowTitle(), QStringLiteral("Calvoro"));
    QCOMPARE(form->size(), QSize(487, 434));
    // Equal limits are what makes the window's size fixed.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(form->windowIcon().availableSizes().contains(QSize(24, 24)));
    // 24 x 24 in 16 colours, one of them transparent, and something drawn.
    const QImage icon = form->windowIcon().pixmap(QSize(24, 24)).toImage();
    QCOMPARE(icon.size(), QSize(24, 24));
    // Counts distinct pixel values, with transparency as part of the value. An icon left blank
    // would give a single one, and a plain shape on a transparent ground just two, which is still
    // too few here.
    QSet<QRgb> colours;
    for (int y = 0; y < icon.height(); ++y) {
      for (int x = 0; x < icon.width(); ++x) colours.insert(icon.pixel(x, y));
    }
    QVERIFY2(colours.size() > 2 && colours.size() <= 16,
             qPrintable(QString::number(colours.size())));
    // The 6990 x 1245 twips of its row, divided by 15.
    QCOMPARE(control<QWidget>("Image1")->size(), QSize(466, 83));
    // The desktop entry the window belongs to, by the name of its file.
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.calvoro.Calvoro"));
  }

  void listsAndInitialTexts() {
    QCOMPARE(itemsOf(control<QComboBox>("Combo1")),
             QStringList({"Celsius", "Fahrenheit", "Kelvin", "Rankine"}));
    QCOMPARE(
        itemsOf(control<QComboBox>("Combo2")),
        QStringList({"Air", "Water", "Carbon Dioxide", "Argon", "Helium", "Nitrogen",
                     "Ethylene Glycol (pure)", "Ethylene Glycol(50%)", "Ethylene Glycol(30%)"}));
    for (const char* name : {"Combo1", "Combo2"}) QVERIFY(control<QComboBox>(name)->isEditable());
    // Eight empty strings, one for each result box; an empty text and a null QString compare
    // equal.
    QCOMPARE(results(), QStringList(8, QString()));
    // The credits: disabled, no focus, no border, centred, on the menu colour.
    auto* credits = control<QLabel>("Text2");
    QVERIFY(!credits->isEnabled());
    QCOMPARE(credits->focusPolicy(), Qt::NoFocus);
    // The program's own wording, pinned whole: a slip of one character shows.
    QCOMPARE(credits->text(), QStringLiteral("Calvoro\nThermophysical properties of\nnine working "
                                             "fluids in SI units,\nfrom closed-form correlations"));
    QCOMPARE(credits->frameShape(), QFrame::NoFrame);
    QCOMPARE(credits->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QVERIFY(credits->autoFillBackground());
    // The label is disabled, so its Disabled colour group is the one it is painted with, and the
    // one to compare.
    QCOMPARE(credits->palette().color(QPalette::Disabled, QPalette::Window),
             QApplication::palette("QMenu").color(QPalette::Window));
  }

  // The window opens with 25, Kelvin and the prompt "Select the type of fluid", which is no entry
  // of the list. Compute must then stay silent, although 25 K would be refused for a real fluid.
  void atOpeningComputeChangesNothing() {
    MessageCatcher messages;
    compute();
    // An absence can be checked too early: the short wait gives a message that arrives through the
    // event loop time to show up.
    QTest::qWait(20);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(results(), QStringList(8, QString()));
  }

  void tabGoesRoundInTheKeyboardOrder() {
    const QStringList& order = kKeyboardOrder;
    const auto focused = [] {
      QWidget* w = QApplication::focusWidget();
      // An editable combo box hands its focus to its line edit.
      if (w && qobject_cast<QComboBox*>(w->parentWidget())) w = w->parentWidget();
      return w ? w->objectName() : QString();
    };
    QCOMPARE(focused(), QStringLiteral("Combo1"));
    // One step more than there are gaps, so the last Tab must wrap round: with 12 names, i = 12
    // gives 12 % 12 = 0, Combo1 again. The backward loop relies on starting there, and its first
    // step must land on the last name, Text10.
    for (int i = 1; i <= order.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(focused(), order[i % order.size()]);
    }
    for (int i = order.size() - 1; i >= 0; --i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
      QCOMPARE(focused(), order[i]);
    }
  }

  void nothingElseTakesTheFocus() {
    const QStringList& order = kKeyboardOrder;
    for (QWidget* w : form->findChildren<QWidget*>()) {
      if (w->objectName().isEmpty()) continue;  // the parts inside a control
      if (order.contains(w->objectName())) continue;
      // A disabled widget cannot take the focus whatever its policy says, so either condition is
      // enough.
      QVERIFY2(w->focusPolicy() == Qt::NoFocus || !w->isEnabled(), qPrintable(w->objectName()));
    }
  }

  void typedTextStaysAsTyped_data() {
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pressEnter");
    QTest::newRow("air in lower case, Enter") << "Combo2"
                                              << "air" << true;
    QTest::newRow("air in lower case, focus leaves") << "Combo2"
                                                     << "air" << false;
    QTest::newRow("a prefix, Enter") << "Combo2"
                                     << "wat" << true;
    QTest::newRow("a prefix, focus leaves") << "Combo2"
                                            << "wat" << false;
    QTest::newRow("50% with a blank, Enter") << "Combo2"
                                             << "Ethylene Glycol (50%)" << true;
    QTest::newRow("unit in lower case, Enter") << "Combo1"
                                               << "celsius" << true;
    QTest::newRow("unit prefix, focus leaves") << "Combo1"
                                               << "Ran" << false;
  }

  // By default an editable QComboBox completes typed text inline and adds an unknown text to its
  // list on Enter. Neither may happen here: "wat" must not turn into "Water", "air" must not take
  // the list's capital, and the number of entries must stay as it was.
  void typedTextStaysAsTyped() {
    QFETCH(QString, combo);
    QFETCH(QString, typed);
    QFETCH(bool, pressEnter);
    auto* box = control<QComboBox>(qPrintable(combo));
    const int count = box->count();
    type(box, typed);
    if (pressEnter) {
      QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    } else {
      QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
      // Makes sure that the focus really left; otherwise the row would test nothing.
      QVERIFY(!box->hasFocus());
    }
    QCOMPARE(box->currentText(), typed);
    QCOMPARE(box->count(), count);
  }

  void enterInABoxDoesNotCompute() {
    MessageCatcher messages;
    // Valid input on purpose: at 300 K in air a compute would fill the result boxes without any
    // message, so empty boxes at the end prove that none took place.
    enter("300", "Kelvin", "Air");
    for (const char* name : {"Text1", "Combo1", "Combo2", "Text3", "Text4", "Text5", "Text6",
                             "Text7", "Text8", "Text9", "Text10"}) {
      QLineEdit* edit = editOf(control<QWidget>(name));
      QTest::keyClick(edit, Qt::Key_Return);
      QTest::keyClick(edit, Qt::Key_Enter);
    }
    QTest::qWait(20);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(results(), QStringList(8, QString()));
  }

  void keysOnTheFocusedComputeButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // A real keypad sends its Enter with this modifier, and the button has to accept the key in
    // that form too.
    QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
  }

  // Each press computes once: 25 K is below every interval, so each compute shows one message.
  void keysOnTheFocusedComputeButton() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    MessageCatcher messages;
    enter("25", "Kelvin", "Air");
    auto* button = control<QPushButton>("Command1");
    button->setFocus();
    const auto k = static_cast<Qt::Key>(key);
    const auto m = static_cast<Qt::KeyboardModifiers>(modifiers);
    QTest::keyClick(button, k, m);
    QTRY_COMPARE(messages.shown.size(), 1);
    // Held down, the key repeats; the repeats press nothing.
    QKeyEvent repeat(QEvent::KeyPress, k, m, QString(), true);
    // The last argument of the event marks it as an automatic repeat. It is sent between the two
    // clicks, so a repeat that computed would add a message of its own to the count.
    QApplication::sendEvent(button, &repeat);
    QTest::keyRelease(button, k, m);
    QTest::keyClick(button, k, m);
    QTRY_COMPARE(messages.shown.size(), 2);
    QTest::qWait(20);
    // One message from each click and none from the repeat. The wait before it would let a late
    // third one arrive.
    QCOMPARE(messages.shown.size(), 2);
  }

  // Picked or typed, a unit or fluid text longer than its field shows its start once the field
  // is left.
  void aLongTextShowsItsStartOnceLeft() {
    auto* unit = control<QComboBox>("Combo1");
    unit->setFocus();
    unit->setCurrentIndex(unit->findText(QStringLiteral("Fahrenheit")));
    // setCurrentIndex does not emit textActivated, which Qt sends only when a user picks an entry,
    // so the signal is emitted here to stand for the pick.
    emit unit->textActivated(unit->currentText());
    QCOMPARE(unit->lineEdit()->cursorPosition(), 0);
    for (const char* name : {"Text1", "Combo1", "Combo2"}) {
      QLineEdit* edit = editOf(control<QWidget>(name));
      // At 44 characters the text stays within the limit of 100 that the combo boxes have, so it
      // is accepted. Typing leaves the cursor at the end, and position 0 after Tab is what brings
      // the start into view.
      type(control<QWidget>(name), QStringLiteral("a text far longer than the box that holds it"));
      QTest::keyClick(edit, Qt::Key_Tab);
      QCOMPARE(edit->cursorPosition(), 0);
    }
  }

  void computeFillsTheEightBoxes() {
    enter("300", "Kelvin", "Air");
    compute();
    // Compared as text, so digits and notation are pinned along with the values. The figures hang
    // together: 1.8531377e-5 / 1.1771316 gives the kinematic viscosity 1.5742826e-5, that divided
    // by the diffusivity 2.2038995e-5 gives the Prandtl number 0.7143, and the expansion
    // coefficient is 1/300.
    QCOMPARE(results(), QStringList({"1.1771316", "1.8531377e-5", "1.5742826e-5", "1.0063356e3",
                                     "0.0261072", "0.7143169", "2.2038995e-5", "3.3333333e-3"}));
    // Space on the focused button computes too.
    enter("300", "Kelvin", "Water");
    control<QPushButton>("Command1")->setFocus();
    QTest::keyClick(control<QPushButton>("Command1"), Qt::Key_Space);
    // A second fluid over the first one's results: all eight texts differ from those for air, so a
    // box that was not rewritten would show.
    QCOMPARE(results(), QStringList({"996.0883367", "8.3283397e-4", "8.3610453e-7", "4.0716599e3",
                                     "0.6149716", "5.5141032", "1.5163019e-7", "2.7608439e-4"}));
  }

  void aRefusalShowsItsMessageAndKeepsTheResults_data() {
    QTest::addColumn<QString>("temperature");
    QTest::addColumn<QString>("fluid");
    QTest::addColumn<QString>("message");
    QTest::newRow("air at 600 K") << "600"
                                  << "Air" << QString::fromStdString(outOfRangeText("200", "500"));
    QTest::newRow("any fluid at 25 K")
        << "25"
        << "Ethylene Glycol(30%)" << QString::fromStdString(outOfRangeText("273.16", "423.16"));
    QTest::newRow("a temperature that is not a number")
        << "abc"
        << "Air"
        << "Temperature is not a number. Enter a value such as 25 or -40.5.";
  }

  void aRefusalShowsItsMessageAndKeepsTheResults() {
    QFETCH(QString, temperature);
    QFETCH(QString, fluid);
    QFETCH(QString, message);
    enter("300", "Kelvin", "Air");
    // Fills the boxes first, since keeping the results can only be seen when there are some. The
    // MessageCatcher comes after this compute and the refused one alone is counted.
    compute();
    const QStringList before = results();
    MessageCatcher messages;
    enter(temperature, "Kelvin", fluid);
    compute();
    QCOMPARE(messages.shown.size(), 1);
    const MessageCatcher::Shown& shown = messages.shown.first();
    QCOMPARE(shown.title, QStringLiteral("Calvoro"));
    QCOMPARE(shown.text, message);
    QCOMPARE(shown.icon, QMessageBox::Information);
    QCOMPARE(shown.buttons, 1);
    QVERIFY(shown.okButton);
    QCOMPARE(results(), before);
  }

  // Pasted or typed, a text past a box's limit leaves the box as it was, undo history and
  // all; twenty pastes of a megabyte leave no trace in memory.
  void oversizedTextIsRefusedWhole() {
    const QString megabyte(1 << 20, QLatin1Char('7'));
    for (const char* name : {"Text1", "Combo1", "Combo2", "Text3"}) {
      QLineEdit* edit = editOf(control<QWidget>(name));
      type(control<QWidget>(name), QStringLiteral("12"));
      // Read back from the box instead of assumed, because this is the exact text that the refused
      // pastes must leave.
      const QString kept = edit->text();
      [[maybe_unused]] const long before = residentKilobytes();
      for (int i = 0; i < kLargePastes; ++i) paste(control<QWidget>(name), megabyte);
      QCOMPARE(edit->text(), kept);
#ifndef __SANITIZE_ADDRESS__  // whose quarantine keeps freed memory resident on purpose
      // The difference is in kilobytes, so the bound is 16 MiB.
      QVERIFY2(residentKilobytes() - before < 16 * 1024, name);
#endif
      // If a refused paste had entered the undo history, this step would take back the paste and
      // show the kept text again. A different text proves that the undo reached the typing before
      // the pastes.
      edit->undo();
      QVERIFY2(edit->text() != kept, "the last edit before the pastes is the one undone");
      // Fills the box exactly to its limit, 300 characters for a text box and 100 for a combo box;
      // the one key typed at the end must then be refused. The QByteArray makes the comparison go
      // by content and not by pointer.
      edit->setText(QString(name == QByteArray("Text1") || name == QByteArray("Text3") ? 300 : 100,
                            QLatin1Char('1')));
      edit->end(false);
      QTest::keyClick(edit, Qt::Key_1);
      QCOMPARE(edit->text().size(),
               name == QByteArray("Text1") || name == QByteArray("Text3") ? 300 : 100);
    }
  }

  void badInputAsAUserMeetsIt_data() {
    QTest::addColumn<QString>("temperature");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("fluid");
    QTest::addColumn<QString>("reaction");  // "results", "nothing" or the message
    const QString notANumber =
        QStringLiteral("Temperature is not a number. Enter a value such as 25 or -40.5.");
    const QString airRange = QString::fromStdString(outOfRangeText("200", "500"));
    // Oversized pastes are refused whole: the boxes keep 350, Kelvin and Water.
    QTest::newRow("a megabyte of digits") << QString(1 << 20, QLatin1Char('1')) << "Kelvin"
                                          << "Air"
                                          << "results";
    // The text has 32764 + 4 = 32768 characters, one more than the 32767 a QLineEdit holds by
    // default. Cut there, it would lose the final 5 and read as 300, a wrong but plausible
    // temperature. Refused whole, it leaves 350, and the same results come out.
    QTest::newRow("zeros that a cut would turn into 300")
        << QString(32764, QLatin1Char('0')) + QStringLiteral("3005") << "Kelvin"
        << "Water"
        << "nothing";
    QTest::newRow("301 characters")
        << QStringLiteral("3") + QString(300, QLatin1Char(' ')) << "Kelvin"
        << "Water"
        << "nothing";
    // Exactly at the limit, so it is accepted and read as 3 K, trailing blanks and all, which is
    // below the range of water.
    QTest::newRow("300 characters are kept as typed")
        << QStringLiteral("3") + QString(299, QLatin1Char(' ')) << "Kelvin"
        << "Water" << QString::fromStdString(outOfRangeText("273.16", "393.16"));
    QTest::newRow("a megabyte of a fluid name")
        << "350"
        << "Kelvin" << QString(1 << 20, QLatin1Char('A')) << "nothing";
    // The unit stays Kelvin, and 77 K is too cold for water. Read as Celsius, 77 would be 350.15 K
    // and give results, so the message shows which unit was used.
    QTest::newRow("a megabyte of a unit name")
        << "77" << QString(1 << 20, QLatin1Char('C')) << "Water"
        << QString::fromStdString(outOfRangeText("273.16", "393.16"));
    // The text is read as it stands: no trimming of line breaks or no-break spaces.
    QTest::newRow("a line break after the number") << "300\n"
                                                   << "Kelvin"
                                                   << "Air" << notANumber;
    QTest::newRow("no-break spaces around the number")
        << QStringLiteral("\u00a0300\u00a0") << "Kelvin"
        << "Air" << notANumber;
    // Reading that stopped at the NUL would see 2 and complain about the range; the expected
    // message shows that the whole text counts.
    QTest::newRow("a text with a NUL")
        << QStringLiteral("2") + QChar(0) + QStringLiteral("5") << "Kelvin"
        << "Air" << notANumber;
    QTest::newRow("invalid UTF-8 in the fluid box")
        << "300"
        << "Kelvin" << QString::fromUtf8("Air\xff\xfe") << "nothing";
    // The broken byte becomes a replacement character, so the text no longer names a unit. Taken
    // for Celsius, 25 would be 298.15 K and give results for air instead of this message.
    QTest::newRow("invalid UTF-8 in the unit box")
        << "25" << QString::fromUtf8("Cels\xc3ius") << "Air" << airRange;
    // Two literals, because a hexadecimal escape runs on as long as hexadecimal digits follow: in
    // one piece, the 25 would become part of the escape.
    QTest::newRow("invalid UTF-8 in the temperature") << QString::fromUtf8(
                                                             "\xff"
                                                             "25")
                                                      << "Kelvin"
                                                      << "Air" << notANumber;
    for (const char* unit : {"Celsius", "Fahrenheit", "Kelvin", "Rankine"}) {
      // The largest double is about 1.8e308, so a conversion that multiplies by 5 or 9 first
      // overflows to infinity. Overflowed or not, the temperature must end as out of range in each
      // of the four units.
      QTest::newRow(qPrintable(QStringLiteral("1e308 in %1").arg(QLatin1String(unit))))
          << "1e308" << unit << "Air" << airRange;
    }
    QTest::newRow("-0") << "-0"
                        << "Kelvin"
                        << "Air" << airRange;
    // Far below the smallest double, about 4.9e-324, so it underflows to 0 and is treated as a
    // number out of range, not as bad text.
    QTest::newRow("1e-400 reads as 0") << "1e-400"
                                       << "Kelvin"
                                       << "Air" << airRange;
    QTest::newRow("a trailing blank") << "25 "
                                      << "Celsius"
                                      << "Air"
                                      << "results";
    QTest::newRow("a plus sign") << "+25"
                                 << "Celsius"
                                 << "Air"
                                 << "results";
    QTest::newRow("a leading point") << ".5"
                                     << "Kelvin"
                                     << "Air" << airRange;
    QTest::newRow("a trailing point") << "5."
                                      << "Kelvin"
                                      << "Air" << airRange;
    QTest::newRow("a decimal comma") << "1,5"
                                     << "Kelvin"
                                     << "Air" << notANumber;
    // This row and the two for inf and nan hold forms that the C library's strtod accepts as
    // numbers; the temperature box must not.
    QTest::newRow("hexadecimal") << "0x10"
                                 << "Kelvin"
                                 << "Air" << notANumber;
    QTest::newRow("inf") << "inf"
                         << "Kelvin"
                         << "Air" << notANumber;
    QTest::newRow("nan") << "nan"
                         << "Kelvin"
                         << "Air" << notANumber;
    QTest::newRow("an empty text") << ""
                                   << "Kelvin"
                                   << "Air" << notANumber;
  }

  void badInputAsAUserMeetsIt() {
    QFETCH(QString, temperature);
    QFETCH(QString, unit);
    QFETCH(QString, fluid);
    QFETCH(QString, reaction);
    // 350 K lies within the ranges of both water and air, so a row may replace one input and leave
    // the others at valid values.
    enter("350", "Kelvin", "Water");
    compute();
    const QStringList before = results();
    MessageCatcher messages;
    paste(control<QLineEdit>("Text1"), temperature);
    paste(control<QComboBox>("Combo1"), unit);
    paste(control<QComboBox>("Combo2"), fluid);
    compute();
    QTest::qWait(20);
    if (reaction == QStringLiteral("results")) {
      QVERIFY(messages.shown.isEmpty());
      // The results must be new ones: texts left over from the first compute would also be
      // non-empty.
      QVERIFY(results() != before);
      for (const QString& text : results()) QVERIFY(!text.isEmpty());
      return;
    }
    // "nothing" covers two cases that look alike to the user: Compute did not run for want of a
    // fluid, or it ran again on the old input and wrote the same eight texts.
    QCOMPARE(results(), before);
    if (reaction == QStringLiteral("nothing")) {
      QVERIFY(messages.shown.isEmpty());
    } else {
      QCOMPARE(messages.shown.size(), 1);
      QCOMPARE(messages.shown.first().text, reaction);
    }
  }

  void everyTextFitsItsPlace() {
    QCOMPARE(form->font().family(), QStringLiteral("Liberation Sans Narrow"));
    const QFontMetrics metrics(form->font());
    for (QLabel* label : form->findChildren<QLabel*>()) {
      if (label->text().isEmpty() || label->objectName() == QLatin1String("Text2")) continue;
      // The part of the label that no box laid over it hides.
      int visible = label->width();
      for (QObject* o : label->parentWidget()->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w != label && w->geometry().intersects(label->geometry()) && w->x() > label->x()) {
          visible = std::min(visible, w->x() - label->x());
        }
      }
      QVERIFY2(metrics.horizontalAdvance(label->text()) <= visible, qPrintable(label->text()));
      QVERIFY2(metrics.height() <= label->height(), qPrintable(label->text()));
    }
    // An edit field keeps two pixels free at each side of its text.
    const QLineEdit* fluidField = control<QComboBox>("Combo2")->lineEdit();
    for (const char* text : {"Select the type of fluid", "Ethylene Glycol (pure)"}) {
      QVERIFY2(metrics.horizontalAdvance(QString::fromLatin1(text)) <= fluidField->width() - 4,
               text);
    }
    const QLineEdit* unitField = control<QComboBox>("Combo1")->lineEdit();
    for (const QString& unit : itemsOf(control<QComboBox>("Combo1"))) {
      QVERIFY2(metrics.horizontalAdvance(unit) <= unitField->width() - 4, qPrintable(unit));
    }
    auto* button = control<QPushButton>("Command1");
    QVERIFY(metrics.horizontalAdvance(button->text()) < button->width());
    auto* credits = control<QLabel>("Text2");
    // The height of 1000 is just ample room, so that the text's own height comes out. Without a
    // word-wrap flag the lines break at the line feeds alone, and a line too long shows up as
    // excess width.
    const QRect needed = metrics.boundingRect(QRect(0, 0, credits->width(), 1000), Qt::AlignHCenter,
                                              credits->text());
    QVERIFY(needed.width() <= credits->width() - 2 * credits->margin());
    QVERIFY(needed.height() <= credits->height() - 2 * credits->margin());
  }

  // As Qt's accessibility interfaces give them to the platform's bridge; the walk through
  // AT-SPI itself is tests/accessibility.sh.
  void controlsAsAScreenReaderHearsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("accessible");
    QTest::addColumn<QString>("label");  // the caption that labels it, if any
    const auto row = [](const char* name, QAccessible::Role role, const char* accessible,
                        const char* label) {
      QTest::newRow(name) << name << int(role) << accessible << label;
    };
    row("Form1", QAccessible::Window, "Calvoro", "");
    row("Text1", QAccessible::EditableText, "Temperature", "Temperature:");
    // The empty last column means that no caption labels the control, so its name has to come from
    // elsewhere.
    row("Combo1", QAccessible::ComboBox, "Temperature unit", "");
    row("Combo2", QAccessible::ComboBox, "Type of Fluid", "Type of Fluid:");
    row("Command1", QAccessible::Button, "Compute", "");
    row("Image1", QAccessible::Graphic, "Calvoro banner", "");
    row("Text3", QAccessible::EditableText, "Density, Kg/m^3", "Density:");
    row("Text4", QAccessible::EditableText, "Dynamic Viscosity, Kg/m*s", "Dynamic Viscosity:");
    row("Text5", QAccessible::EditableText, "Kinematic Viscosity, m^2/s", "Kinematic Viscosity:");
    row("Text6", QAccessible::EditableText, "Speciefic Heat, J/Kg*K", "Speciefic Heat:");
    row("Text7", QAccessible::EditableText, "Conducitivty, W/m*K", "Conducitivty:");
    row("Text8", QAccessible::EditableText, "Prandtl Number", "Prandtl Number:");
    row("Text9", QAccessible::EditableText, "Thermal Diffusivity, m^2/s", "Thermal Diffusivity:");
    row("Text10", QAccessible::EditableText, "Thermal Expansion Coefficient, 1/K",
        "Thermal Expansion Coefficient:");
  }

  void controlsAsAScreenReaderHearsThem() {
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, accessible);
    QFETCH(QString, label);
    // The window is not among its own children, so control could not find it.
    QWidget* widget =
        name == QLatin1String("Form1") ? form.get() : control<QWidget>(qPrintable(name));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(face);
    QCOMPARE(int(face->role()), role);
    QCOMPARE(face->text(QAccessible::Name), accessible);
    QStringList labels;
    // Each pair holds the interface of a related object and the kind of relation; asking for Label
    // yields the objects that label this control.
    for (const auto& [other, relation] : face->relations(QAccessible::Label)) {
      labels << other->text(QAccessible::Name);
    }
    // The results frame labels its boxes too; the caption must be among the labels.
    labels.removeAll(QStringLiteral("Result"));
    QCOMPARE(labels, label.isEmpty() ? QStringList() : QStringList(label));
  }

  // Whatever a combo box holds, its name stays its purpose and its value is its text; its list
  // and its edit field stay its children.
  void comboBoxesKeepTheirNames() {
    enter("300", "Celsius", "Water");
    for (const auto& [name, purpose, text] : {std::tuple("Combo1", "Temperature unit", "Celsius"),
                                              std::tuple("Combo2", "Type of Fluid", "Water")}) {
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control<QWidget>(name));
      QCOMPARE(face->text(QAccessible::Name), QString::fromLatin1(purpose));
      QCOMPARE(face->text(QAccessible::Value), QString::fromLatin1(text));
      QCOMPARE(face->childCount(), 2);
      // The order of the children is part of the check: the list is child 0 and the edit field
      // child 1, and looking up the field's index must lead back to 1.
      QCOMPARE(face->child(0)->role(), QAccessible::List);
      QCOMPARE(face->child(1)->text(QAccessible::Value), QString::fromLatin1(text));
      QCOMPARE(face->indexOfChild(face->child(1)), 1);
    }
  }

  // Centred on the size known before the first show: the frame, which the window system adds
  // only once the window is on screen, is not in it.
  void theWindowOpensCentred() {
    const QRect screen = form->screen()->geometry();
    // One pixel of tolerance for the halving: on a screen of even width the 487 pixels of the
    // window leave an odd remainder, for example (1024 - 487) / 2 = 268.5, which may be rounded
    // either way.
    QVERIFY(std::abs(form->pos().x() - (screen.width() - form->width()) / 2) <= 1);
    QVERIFY(std::abs(form->pos().y() - (screen.height() - form->height()) / 2) <= 1);
  }
};

// Supplies main, which creates the QApplication and runs the slots. The moc file is included below
// because a class with Q_OBJECT defined in a .cpp file needs its generated code in the same
// translation unit.
QTEST_MAIN(Form1Test)
#include "form1_test.moc"
