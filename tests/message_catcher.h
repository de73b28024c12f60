#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// Closes every modal message box that opens while it lives, from inside the box's own event
// loop, with the Return key as a user would, and keeps what each one showed.
class MessageCatcher {
 public:
  struct Shown {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    qsizetype buttons;
    bool okButton;
  };

  MessageCatcher() {
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      shown.append({box->windowTitle(), box->text(), box->icon(), box->buttons().size(),
                    box->button(QMessageBox::Ok) != nullptr});
      QTest::keyClick(box, Qt::Key_Return);
    });
    timer_.start(5);
  }

  QList<Shown> shown;

 private:
  QTimer timer_;
};
