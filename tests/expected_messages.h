#pragma once

// The window's out-of-range message as the program shows it, misspelt "betwen" and all, written
// once for every test, independently of the code that forms it.

#include <string>
#include <string_view>

inline std::string outOfRangeText(std::string_view low, std::string_view high) {
  return "Value is out of range. Should be betwen " + std::string(low) + "K and " +
         std::string(high) + "K.";
}
