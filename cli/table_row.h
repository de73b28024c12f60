#pragma once

// One row of a table is one press of Compute: the same compute command, fluid frame,
// formatter and messages as the window, reached through this stand-in for the window, so a
// row and the window never disagree.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "calc/calc_state.h"
#include "calc/window_ops.h"

namespace calvoro {

class TableRow final : public WindowOps {
 public:
  TableRow() = default;
  TableRow(const TableRow&) = delete;
  TableRow& operator=(const TableRow&) = delete;

  // Runs the compute command on the three texts as the window would take them from its boxes.
  // Returns the message the window would show, or nothing when the eight results are in.
  std::optional<std::string> compute(std::string_view temperature, std::string_view unit,
                                     std::string_view fluid);

  // Text3 to Text10 as the window shows them after the last accepted command.
  const std::array<std::string, 8>& shown() const { return shown_; }
  // The working record: T and the eight properties as doubles.
  const CalcState& state() const { return calc_.state(); }

  std::string text(InputBox box) const override;
  void setText(ResultBox box, const std::string& text) override;
  void showInformation(const std::string& message) override;

 private:
  std::string temperature_;
  std::string unit_;
  std::string fluid_;
  std::array<std::string, 8> shown_;
  int written_ = 0;
  std::optional<std::string> message_;
  Calculation calc_{*this};
};

}  // namespace calvoro
