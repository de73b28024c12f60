// Starts bench/startup again and again, the window, the plain-Qt window with the same controls
// and the two references, in a shuffled order in every round, and reports for each the time
// to the first paint, the whole-process time and the peak resident memory.
// Usage: startup_runner PROGRAM RUNS LABEL

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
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
  const std::vector<std::string> variants = {"form1", "plain", "empty", "label"};
  for (const std::string& v : variants) runProcess({argv[1], v});  // warms the file cache

  const std::size_t n = variants.size();
  std::vector<std::vector<double>> paint(n), whole(n), memory(n);
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::mt19937 shuffle(2026);
  for (int round = 0; round < runs; ++round) {
    std::shuffle(order.begin(), order.end(), shuffle);
    for (std::size_t v : order) {
      const ProcessSample s = runProcess({argv[1], variants[v]});
      paint[v].push_back(std::strtod(s.output.c_str(), nullptr) / 1e6 - s.startMilliseconds);
      whole[v].push_back(s.milliseconds);
      memory[v].push_back(s.megabytes);
    }
  }
  const std::string peer = "the same controls in plain Qt";
  // The peer is as cheap as plain Qt gets, so the two start alike: the target allows the noise.
  printRatio("first paint, " + label, statsOf(paint[0]), peer, statsOf(paint[1]), "ms", 1.1);
  printRatio("peak memory, " + label, statsOf(memory[0]), peer, statsOf(memory[1]), "MB", 1.0);
  printRatio("  whole process", statsOf(whole[0]), peer, statsOf(whole[1]), "ms", 0);
  // For reference: windows that draw no text field, frame or picture.
  printRatio("  first paint", statsOf(paint[0]), "an empty QWidget", statsOf(paint[2]), "ms", 0);
  printRatio("  first paint", statsOf(paint[0]), "one label", statsOf(paint[3]), "ms", 0);
  printRatio("  peak memory", statsOf(memory[0]), "an empty QWidget", statsOf(memory[2]), "MB", 0);
  return 0;
}
