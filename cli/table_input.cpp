/*
 * Opens the input file and words the ways its reading can fail, each as a usage failure for the
 * caller to return.
 */
#include "cli/table_input.h"

#include <cerrno>
#include <cstring>

#include "calc/points.h"
#include "calc/words.h"

namespace calvoro::table {

std::variant<std::unique_ptr<std::ifstream>, Failure> openInput(const std::string& name) {
  // Cleared first, so that a stale code from an earlier call is not reported as the reason; if
  // opening sets none, the message ends without one.
  errno = 0;
  auto file = std::make_unique<std::ifstream>(name);
  if (!*file) {
    return usage("--input " + inQuotes(name) + " cannot be read" +
                 (errno ? std::string(": ") + std::strerror(errno) : std::string()));
  }
  return file;
}

Failure brokenInput(const std::string& name) {
  return usage("--input " + inQuotes(name) + " could not be read to its end");
}

Failure noTemperature(const std::string& name) {
  return usage("--input " + inQuotes(name) + " holds no temperature");
}

Failure tooManyLines() {
  return usage("--input holds more than the " + std::to_string(kMaxRows) +
               " temperatures a table may have");
}

}  // namespace calvoro::table
