#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// One figure's spread over the repetitions of a run.
struct Stats {
  double median = 0;
  double min = 0;
  double max = 0;
};

inline Stats statsOf(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  return {median, v.front(), v.back()};
}

// One figure of `make bench` beside the floor measured in the same run: the ratio of the
// medians decides; the ratios of the minima and of the maxima show how far the noise reaches.
// A target of 0 marks a reference line, printed without a verdict.
// Each line names its floor.
inline void printRatio(const std::string& name, Stats value, const std::string& floorName,
                       Stats floor, const char* unit, double target) {
  const double ratio = value.median / floor.median;
  std::printf("%-36s %9.1f %-2s [%.1f, %.1f]  / %s %.1f [%.1f, %.1f]  ratio %5.2f [%.2f, %.2f]",
              name.c_str(), value.median, unit, value.min, value.max, floorName.c_str(),
              floor.median, floor.min, floor.max, ratio, value.min / floor.min,
              value.max / floor.max);
  if (target > 0) {
    std::printf("  target <= %.2f  %s", target, ratio <= target ? "holds" : "DOES NOT HOLD");
  } else {
    std::printf("  reference");
  }
  std::printf("\n");
}
