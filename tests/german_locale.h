#pragma once

// The C library under German rules, where printf and strtod use a decimal comma, for the
// length of one test; the locale in force before comes back however the test ends.

#include <clocale>
#include <string>

class GermanLocale {
 public:
  GermanLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  GermanLocale(const GermanLocale&) = delete;
  GermanLocale& operator=(const GermanLocale&) = delete;
  ~GermanLocale() { std::setlocale(LC_ALL, saved_.c_str()); }

  // Whether the locale could be set: the tests compile it into the build tree.
  bool active() const { return active_; }

 private:
  std::string saved_;
  bool active_ = false;
};
