// calvoro-table against its floors, each pair in shuffled order in every round: a table of
// 100,000 rows against a program that writes as many rows of ten snprintf("%.8g") doubles,
// a one-point call against a program that prints one line, and a table of 1,000,000 rows in
// US units against the same table in SI.
// Usage: table_runner CALVORO_TABLE TABLE_FLOOR HELLO_FLOOR RUNS

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/process_timer.h"
#include "bench/ratio_report.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s CALVORO_TABLE TABLE_FLOOR HELLO_FLOOR RUNS\n", argv[0]);
    return 2;
  }
  const std::string table = argv[1];
  const std::string floor = argv[2];
  const std::string hello = argv[3];
  const int runs = std::atoi(argv[4]);
  constexpr const char* kRows = "100000";
  const std::vector<std::vector<std::string>> commands = {
      {table, "air", "--from", "200.5", "--to", "499.5", "--points", kRows},
      {floor, kRows},
      {table, "air", "300"},
      {hello},
  };
  for (const auto& c : commands) runProcess(c);  // warms the file cache for all

  std::vector<double> times[4];
  std::vector<std::size_t> order = {0, 1, 2, 3};
  std::mt19937 shuffle(12345);
  for (int round = 0; round < runs; ++round) {
    std::shuffle(order.begin(), order.end(), shuffle);
    for (std::size_t i : order) times[i].push_back(runProcess(commands[i]).milliseconds);
  }
  std::vector<double> rate[2];
  for (int k = 0; k < 2; ++k) {
    for (double ms : times[k]) rate[k].push_back(1e5 / ms * 1000 / 1e6);
  }
  printRatio("calvoro-table, 100,000 rows", statsOf(times[0]), "100,000 rows of ten snprintf(%.8g)",
             statsOf(times[1]), "ms", 1.5);
  std::printf("  rows per second: %.2f million, floor %.2f million\n", statsOf(rate[0]).median,
              statsOf(rate[1]).median);
  printRatio("calvoro-table, one point", statsOf(times[2]), "a program printing one line",
             statsOf(times[3]), "ms", 1.5);

  // Two seconds a run: fewer rounds.
  const std::vector<std::vector<std::string>> units = {
      {table, "air", "--from", "200.5", "--to", "499.5", "--points", "1000000", "--output-units",
       "us"},
      {table, "air", "--from", "200.5", "--to", "499.5", "--points", "1000000"},
  };
  std::vector<double> unitTimes[2];
  std::vector<std::size_t> pair = {0, 1};
  for (int round = 0; round < std::max(5, runs / 3); ++round) {
    std::shuffle(pair.begin(), pair.end(), shuffle);
    for (std::size_t i : pair) unitTimes[i].push_back(runProcess(units[i]).milliseconds);
  }
  printRatio("calvoro-table, 1e6 rows in US units", statsOf(unitTimes[0]), "the same rows in SI",
             statsOf(unitTimes[1]), "ms", 1.1);
  return 0;
}
