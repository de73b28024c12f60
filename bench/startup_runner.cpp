// Starts bench/startup again and again, the window and its two floors in turn, and reports
// the median whole-process wall time and peak resident memory of each.
// Usage: startup_runner PROGRAM RUNS LABEL

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/process_timer.h"
#include "bench/ratio_report.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s PROGRAM RUNS LABEL\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[2]);
  const std::string label = argv[3];
  const char* variants[] = {"form1", "empty", "label"};
  for (const char* v : variants) runProcess({argv[1], v});  // warms the file cache for all
  std::vector<double> time[3], memory[3];
  for (int i = 0; i < runs; ++i) {
    for (int v = 0; v < 3; ++v) {
      const ProcessSample s = runProcess({argv[1], variants[v]});
      time[v].push_back(s.milliseconds);
      memory[v].push_back(s.megabytes);
    }
  }
  printRatio("start-up time, " + label, statsOf(time[0]), statsOf(time[1]), "ms", 1.15);
  printRatio("start-up peak memory, " + label, statsOf(memory[0]), statsOf(memory[1]), "MB", 1.15);
  // For reference: the same against a window with one line of text, which pays what every
  // window with text pays (Qt's font database, the first font) and the empty one does not.
  printRatio("  against one label, time", statsOf(time[0]), statsOf(time[2]), "ms", 1.15);
  printRatio("  against one label, memory", statsOf(memory[0]), statsOf(memory[2]), "MB", 1.15);
  return 0;
}
