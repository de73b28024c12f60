/*
 * Splits, quotes, wraps and compares texts byte by byte, whatever the locale and with no shared
 * state. Both functions that ignore case go through asciiLower, so they agree on which letters
 * match. The split hands out views into the caller's text, which must outlive them; the other text
 * results are new strings.
 */
#include "calc/words.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace calvoro {

std::vector<std::string_view> commaSeparated(std::string_view list) {
  std::vector<std::string_view> parts;
  std::size_t begin = 0;
  // At begin == size one more part is due: "a," gives "a", then begin is 2 and the part is empty.
  while (begin <= list.size()) {
    const std::size_t comma = std::min(list.find(',', begin), list.size());
    parts.push_back(list.substr(begin, comma - begin));
    begin = comma + 1;
  }
  return parts;
}

std::string inQuotes(std::string_view text) {
  constexpr std::size_t kLongest = 60;
  std::string quoted = "\"";
  std::size_t shown = 0;
  for (const char c : text) {
    if (shown == kLongest) return quoted + "…\"";
    ++shown;
    // Unsigned, since a signed char would put UTF-8 bytes from 0x80 up below 0x20 and escape them.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
      const char* hex = "0123456789abcdef";
      quoted += std::string("\\x") + hex[u >> 4] + hex[u & 15];
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string singleQuoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

bool hasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

std::string wrapped(std::string_view words, std::size_t width, std::string_view indent) {
  std::string text;
  std::size_t lineStart = 0;
  bool lineEmpty = true;
  for (std::size_t begin = 0; begin < words.size();) {
    const std::size_t end = std::min(words.find(' ', begin), words.size());
    const std::string_view word = words.substr(begin, end - begin);
    begin = end + 1;
    if (word.empty()) continue;
    // The 1 is the joining space, and the indent counts towards the width: at width 10, "hello
    // world" needs 11 and breaks.
    if (!lineEmpty && text.size() - lineStart + 1 + word.size() > width) {
      text += '\n';
      lineStart = text.size();
      text += indent;
      lineEmpty = true;
    }
    if (!lineEmpty) text += ' ';
    text += word;
    lineEmpty = false;
  }
  return text;
}

std::size_t editDistance(std::string_view a, std::string_view b) {
  // One row is enough: before pass i, row[j] is the distance from a's first i - 1 characters to
  // b's first j, and `diagonal` keeps the old row[j - 1] that the pass has overwritten.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j < row.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = above;
    }
  }
  return row[b.size()];
}

namespace {

// ASCII letters only, whatever the locale: every name is ASCII but for the degree sign, whose
// bytes stay as they are.
char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  // Sizes go first, because std::equal reads as many characters of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return asciiLower(x) == asciiLower(y);
         });
}

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = asciiLower(c);
  return lower;
}

}  // namespace calvoro
