#include "cli/table_row.h"

#include <stdexcept>

namespace calvoro {

std::optional<std::string> TableRow::compute(std::string_view temperature, std::string_view unit,
                                             std::string_view fluid) {
  temperature_ = temperature;
  unit_ = unit;
  fluid_ = fluid;
  written_ = 0;
  message_.reset();
  calc_.Command1_Click();
  // Every fluid text handed in is the table's own, so the command always ends in a message or
  // in all eight results; anything else would be a row made up of an earlier row's texts.
  if (!message_ && written_ != static_cast<int>(shown_.size())) {
    throw std::logic_error("no fluid routine ran for \"" + fluid_ + "\"");
  }
  return message_;
}

std::string TableRow::text(InputBox box) const {
  switch (box) {
    case InputBox::Text1:
      return temperature_;
    case InputBox::Combo1:
      return unit_;
    case InputBox::Combo2:
      return fluid_;
  }
  return {};
}

void TableRow::setText(ResultBox box, const std::string& text) {
  shown_[static_cast<std::size_t>(box)] = text;
  ++written_;
}

void TableRow::showInformation(const std::string& message) {
  message_ = message;
}

}  // namespace calvoro
