#include "ui/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTimer>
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
  // Its text is its edit field's, so that a reader that reviews the screen reads the current
  // text where the box stands, not the box's name.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface && combo()->lineEdit()) {
      if (QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(combo()->lineEdit())) {
        return edit->textInterface();
      }
    }
    return QAccessibleWidget::interface_cast(t);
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

// Qt reports a line edit's selection before its focus, from inside the focus change: Tab into
// a box with text selects it, and Orca says "25 selected", then the focus with "25 selected"
// once more; Tab into an empty box stays silent, as Orca takes the caret's news for the focus
// and then skips the focus as old news; leaving a box deselects it, and Orca says "Text
// unselected" of a box it has left.
// So the selection and caret news of a line edit go to the reader only once its focus has: of
// the box that has the focus, after the focus event, as typing and moving in it make them.
QObject* announcedFocus = nullptr;

bool heldBack(const QAccessibleEvent* event) {
  if (event->type() == QAccessible::Focus) {
    announcedFocus = event->object();
    return false;
  }
  if (event->type() != QAccessible::TextSelectionChanged &&
      event->type() != QAccessible::TextCaretMoved) {
    return false;
  }
  auto* edit = qobject_cast<QLineEdit*>(event->object());
  if (edit == nullptr) return false;
  // A combo box's edit field has the focus through its box, whose focus Qt reports.
  QWidget* owner = edit;
  if (auto* combo = qobject_cast<QComboBox*>(edit->parentWidget())) owner = combo;
  return owner != QApplication::focusWidget() || owner != announcedFocus;
}

void sendInOrder(QAccessibleEvent* event) {
  if (heldBack(event)) return;
  // Qt's own delivery, to the platform's bridge, is what runs without a handler.
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(sendInOrder);
}

// A combo box's list, opened, tells a reader how many items it has, and not which of them is
// highlighted: Qt reports an item's focus when the highlight moves, not when the list opens on
// it. So once the list has the focus, its current item's focus follows.
class OpenListItem : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::FocusIn) return false;
    auto* view = static_cast<QAbstractItemView*>(watched);
    QTimer::singleShot(0, view, [view] {
      const QModelIndex current = view->currentIndex();
      if (!current.isValid() || !view->isVisible() || !view->hasFocus()) return;
      QAccessibleEvent focus(view, QAccessible::Focus);
      focus.setChild(current.row());
      QAccessible::updateAccessibility(&focus);
    });
    return false;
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

void announceOpenedItem(QComboBox* combo) {
  combo->view()->installEventFilter(new OpenListItem(combo->view()));
}

void installAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(calvoroInterface);
  QAccessible::installUpdateHandler(sendInOrder);
}

}  // namespace calvoro
