#pragma once

#include <cstdio>
#include <string>

// One figure of `make bench`: its median beside the floor measured in the same run.
inline void printRatio(const std::string& name, double median, double floor, const char* unit,
                       double target) {
  const double ratio = median / floor;
  std::printf("%-34s %10.1f %-2s floor %10.1f %-2s ratio %5.2f  target <= %.2f  %s\n", name.c_str(),
              median, unit, floor, unit, ratio, target,
              ratio <= target ? "holds" : "DOES NOT HOLD");
}
