// Starts bench/startup again and again, the window and its two floors in turn, and reports
// the median whole-process wall time and peak resident memory of each.
// Usage: startup_runner PROGRAM RUNS LABEL

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ratio_report.h"

namespace {

struct Sample {
  double milliseconds;
  double megabytes;
};

Sample runOnce(const char* program, const char* variant) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    // Qt's notes on stderr are not what is measured.
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDERR_FILENO);
    execl(program, program, variant, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s %s failed\n", program, variant);
    std::exit(1);
  }
  return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss / 1024.0};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s PROGRAM RUNS LABEL\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[2]);
  const std::string label = argv[3];
  const char* variants[] = {"form1", "empty", "label"};
  for (const char* v : variants) runOnce(argv[1], v);  // warms the file cache for all
  std::vector<double> time[3], memory[3];
  for (int i = 0; i < runs; ++i) {
    for (int v = 0; v < 3; ++v) {
      const Sample s = runOnce(argv[1], variants[v]);
      time[v].push_back(s.milliseconds);
      memory[v].push_back(s.megabytes);
    }
  }
  printRatio("start-up time, " + label, median(time[0]), median(time[1]), "ms", 1.15);
  printRatio("start-up peak memory, " + label, median(memory[0]), median(memory[1]), "MB", 1.15);
  // For reference: the same against a window with one line of text, which pays what every
  // window with text pays (Qt's font database, the first font) and the empty one does not.
  printRatio("  against one label, time", median(time[0]), median(time[2]), "ms", 1.15);
  printRatio("  against one label, memory", median(memory[0]), median(memory[2]), "MB", 1.15);
  return 0;
}
