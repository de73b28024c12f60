#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace calvoro {

// A text of up to 47 characters held in place, so that the formatter's hot path builds its
// texts with no allocation and no copy beyond the characters themselves.
class ShortText {
 public:
  static constexpr std::size_t kCapacity = 47;

  ShortText() = default;
  // From a text that fits; a longer one is cut at kCapacity.
  explicit ShortText(std::string_view text) { append(text); }

  std::string_view view() const { return {chars_.data(), size_}; }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
  std::size_t size() const { return size_; }

  void assign(std::string_view text) {
    size_ = 0;
    append(text);
  }
  void append(std::string_view text) {
    const std::size_t n = text.size() < kCapacity - size_ ? text.size() : kCapacity - size_;
    text.copy(chars_.data() + size_, n);
    size_ = static_cast<std::uint8_t>(size_ + n);
  }
  // Where the next character goes, and how many still fit; `grow` takes n written there.
  char* end() { return chars_.data() + size_; }
  std::size_t room() const { return kCapacity - size_; }
  void grow(std::size_t n) { size_ = static_cast<std::uint8_t>(size_ + n); }

  friend bool operator==(const ShortText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const ShortText& a, const ShortText& b) { return a.view() == b.view(); }

 private:
  std::array<char, kCapacity> chars_{};
  std::uint8_t size_ = 0;
};

}  // namespace calvoro
