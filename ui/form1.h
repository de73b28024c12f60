#pragma once

// The main window.
//
// Form1 builds its controls from the table in ui/layout.h, owns the Calculation and with it
// the one working record, and is the WindowOps through which the calculation reads Text1,
// Combo1 and Combo2, writes Text3 to Text10 and shows its messages. A click of Command1 runs
// Calculation::Command1_Click to its end, any modal message included, before the next event.

#include <QWidget>
#include <array>
#include <string>

#include "calc/calc_state.h"
#include "calc/window_ops.h"
#include "present/results_panel.h"
#include "ui/form_load.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace calvoro {

class Form1 : public QWidget, public WindowOps, public WindowPlacement {
 public:
  Form1();

  std::string text(InputBox box) const override;
  void setText(ResultBox box, std::string_view text) override;
  void showInformation(const std::string& message) override;
  TwipsSize screenSize() const override;
  TwipsSize outerSize() const override;
  void moveLeft(long long twips) override;
  void moveTop(long long twips) override;

  const CalcState& state() const { return calc_.state(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Command1_Click() { calc_.Command1_Click(); }

  QLineEdit* Text1_ = nullptr;
  QComboBox* Combo1_ = nullptr;
  QComboBox* Combo2_ = nullptr;
  QPushButton* Command1_ = nullptr;
  std::array<QLineEdit*, 8> results_{};  // Text3 .. Text10
  WindowCalculation calc_;
};

// The one font of the window.
QFont windowFont();

// Sets up the application as the window expects it: its style (ui/style.h), the window's font
// for every window, the message box included, what screen readers are told, and the desktop
// entry that the window belongs to.
void prepareApplication();

}  // namespace calvoro
