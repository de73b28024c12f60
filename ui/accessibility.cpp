#include "ui/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>

#include "ui/banner.h"

namespace calvoro {

namespace {

// On Linux, Qt 6.4's interface of a combo box gives its current text as its name and drops the
// name set on it, so a reader says "Kelvin" where it should say what the box is for. This one
// names the box by its accessible name and gives the current text as its value, with the same
// children, the drop-down list and then the edit field, and the same action, the list.
class NamedComboBox : public QAccessibleWidget {
 public:
  explicit NamedComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return combo()->currentText();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = combo()->view()->isVisible();
    s.editable = combo()->isEditable();
    return s;
  }

  int childCount() const override { return combo()->lineEdit() ? 2 : 1; }
  QAccessibleInterface* child(int index) const override {
    if (index == 0) return QAccessible::queryAccessibleInterface(combo()->view());
    if (index == 1 && combo()->lineEdit()) {
      return QAccessible::queryAccessibleInterface(combo()->lineEdit());
    }
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    if (child->object() == combo()->view()) return 0;
    if (combo()->lineEdit() && child->object() == combo()->lineEdit()) return 1;
    return -1;
  }

  QStringList actionNames() const override { return {showMenuAction()}; }
  void doAction(const QString& name) override {
    if (name != showMenuAction()) return;
    if (combo()->view()->isVisible()) {
      combo()->hidePopup();
    } else {
      combo()->showPopup();
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

// Qt 6.4's interface of a line edit answers every text-attribute query with an empty run at the
// offset asked. Orca joins those runs into 0 .. n-1 and speaks that much of the text: "2" for
// "25", "4.0696237e" for "4.0696237e3". This interface is Qt's in all else, but one run with no
// attributes spans the whole text, wherever it is asked.
class LineEditText : public QAccessibleWidget,
                     public QAccessibleTextInterface,
                     public QAccessibleEditableTextInterface {
 public:
  explicit LineEditText(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(t);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return edit()->text();
    return QAccessibleWidget::text(t);
  }
  void setText(QAccessible::Text t, const QString& text) override {
    if (t == QAccessible::Value) {
      replaceWhole(text);
    } else {
      QAccessibleWidget::setText(t, text);
    }
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = !edit()->isReadOnly();
    s.readOnly = edit()->isReadOnly();
    s.selectableText = true;
    return s;
  }

  // The text.
  QString text(int start, int end) const override {
    if (start > end) return {};
    return edit()->text().mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(edit()->text().size()); }
  QString attributes(int offset, int* start, int* end) const override {
    if (offset < 0 || offset > characterCount()) {
      *start = *end = -1;
    } else {
      *start = 0;
      *end = characterCount();
    }
    return {};
  }

  // The caret and the selection.
  int cursorPosition() const override { return edit()->cursorPosition(); }
  void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
  int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || !edit()->hasSelectedText()) return;
    *start = edit()->selectionStart();
    *end = edit()->selectionEnd();
  }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) edit()->deselect();
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) edit()->setSelection(start, end - start);
  }

  // Where the characters are. The caret's place is known; another character lies as far from it
  // as the text between them is wide, near enough for a reader to point at it.
  QRect characterRect(int offset) const override {
    const QString all = edit()->text();
    if (offset < 0 || offset >= all.size()) return {};
    const QFontMetrics metrics(edit()->font());
    const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int x = caret.center().x() + metrics.horizontalAdvance(all.left(offset)) -
                  metrics.horizontalAdvance(all.left(edit()->cursorPosition()));
    const int width = std::max(1, metrics.horizontalAdvance(all.mid(offset, 1)));
    const int y = caret.center().y() - metrics.height() / 2;
    return {edit()->mapToGlobal(QPoint(x, y)), QSize(width, metrics.height())};
  }
  int offsetAtPoint(const QPoint& point) const override {
    return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
  }
  void scrollToSubstring(int start, int end) override {
    edit()->setCursorPosition(end);
    edit()->setCursorPosition(start);
  }

  // Edits go through the box's validator, as typing does, so no reader makes a text the box
  // would refuse; offsets outside the text are taken at its ends, not padded with blanks.
  void deleteText(int start, int end) override { replaceText(start, end, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override {
    const int n = characterCount();
    start = std::clamp(start, 0, n);
    end = std::clamp(end, start, n);
    replaceWhole(edit()->text().replace(start, end - start, text));
  }

 private:
  QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }

  void replaceWhole(QString text) {
    if (edit()->isReadOnly()) return;
    int position = 0;
    if (const QValidator* v = edit()->validator();
        v != nullptr && v->validate(text, position) != QValidator::Acceptable) {
      return;
    }
    edit()->setText(text);
  }
};

// Tab into a line edit selects its text, and the selection and caret events go out before Qt
// reports the focus. Orca takes the first of them for the focus moving, has nothing to say of an
// empty box, and then skips the focus event as news of the same object: Tab into an empty box
// stays silent. An empty box has nothing to select, so it takes the focus as if by no key, and
// the focus is the first news of it.
class EmptyBoxFocus : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::FocusIn) return false;
    const auto* focus = static_cast<QFocusEvent*>(event);
    const Qt::FocusReason reason = focus->reason();
    if ((reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
         reason != Qt::ShortcutFocusReason) ||
        !static_cast<QLineEdit*>(watched)->text().isEmpty()) {
      return false;
    }
    QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(watched, &plain);
    return true;
  }
};

QAccessibleInterface* calvoroInterface(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  if (className == QLatin1String("QComboBox")) {
    return new NamedComboBox(static_cast<QComboBox*>(widget));
  }
  if (className == QLatin1String("QLineEdit")) {
    return new LineEditText(static_cast<QLineEdit*>(widget));
  }
  // A plain QWidget would be a "filler"; the main window is a frame titled by its caption.
  if (widget->isWindow() && widget->objectName() == QLatin1String("Form1")) {
    return new QAccessibleWidget(widget, QAccessible::Window);
  }
  if (dynamic_cast<Banner*>(widget) != nullptr) {
    return new QAccessibleWidget(widget, QAccessible::Graphic);
  }
  return nullptr;
}

}  // namespace

void announceEmptyOnFocus(QLineEdit* edit) {
  edit->installEventFilter(new EmptyBoxFocus(edit));
}

void installAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(calvoroInterface);
}

}  // namespace calvoro
