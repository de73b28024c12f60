#pragma once

// The rows done of a long table, on standard error when it is a terminal of its own.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <iostream>
#include <ostream>
#include <string>

namespace calvoro::table {

// Rows done of the total, on standard error a few times a second, for a long table and only
// when standard error is a terminal that the table itself is not written to; cleared at the
// end, and on an interrupt before the program ends as the signal ends it.
class Progress {
 public:
  Progress(std::ostream& err, std::uint64_t total)
      : err_(err),
        total_(total),
        shown_(total > kLongTable && &err == &std::cerr && ownTerminal()) {
    if (!shown_) return;
    struct sigaction clearing {};
    clearing.sa_handler = clearAndEnd;
    sigemptyset(&clearing.sa_mask);
    sigaction(SIGINT, &clearing, &previous_[0]);
    sigaction(SIGTERM, &clearing, &previous_[1]);
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress() {
    clear();
    if (!shown_) return;
    sigaction(SIGINT, &previous_[0], nullptr);
    sigaction(SIGTERM, &previous_[1], nullptr);
  }

  void tick() {
    ++done_;
    if (!shown_ || done_ % 4096 != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(250)) return;
    last_ = now;
    // Marked before it is drawn, and drawn in one write: a signal at any moment finds a line
    // to clear, and clears all of it.
    drawn_ = true;
    drawnOnTerminal = 1;
    const std::string line = "\r" + std::string(kProgram) + ": " + std::to_string(done_) + " of " +
                             std::to_string(total_) + " rows";
    err_.write(line.data(), static_cast<std::streamsize>(line.size()));
    err_.flush();
  }
  void clear() {
    if (!drawn_) return;
    // Unmarked only once cleared: a signal in between clears the line once more, which shows
    // nothing.
    err_ << "\r\033[K" << std::flush;
    drawn_ = false;
    drawnOnTerminal = 0;
  }

 private:
  static constexpr std::uint64_t kLongTable = 1'000'000;

  // Standard error is a terminal, and standard output is not the same one: rows written
  // there would run on after the progress text.
  static bool ownTerminal() {
    if (isatty(STDERR_FILENO) != 1) return false;
    if (isatty(STDOUT_FILENO) != 1) return true;
    struct stat out {
    }, err{};
    return fstat(STDOUT_FILENO, &out) != 0 || fstat(STDERR_FILENO, &err) != 0 ||
           out.st_rdev != err.st_rdev;
  }

  // Async-signal-safe: one write, then the signal's own end, with its usual status.
  static void clearAndEnd(int signal) {
    if (drawnOnTerminal) {
      const char clearLine[] = "\r\033[K";
      [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, clearLine, sizeof clearLine - 1);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  static inline volatile std::sig_atomic_t drawnOnTerminal = 0;

  std::ostream& err_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_{};
  struct sigaction previous_[2]{};
};

}  // namespace calvoro::table
