// calvoro-table against its floors, each pair in shuffled order in every round: a table of
// 100,000 rows against a program that writes as many rows of ten snprintf("%.8g") doubles,
// a one-point call against a program that prints one line, 1,000,000 rows of CSV against as
// many rows of ten shortest to_chars doubles, a table of 1,000,000 rows in US units against
// the same table in SI, 1,000,000 temperatures from a file against the same
// points as a range, and the memory of 10,000,000 lines from a pipe against that of ten.
// Usage: table_runner CALVORO_TABLE TABLE_FLOOR HELLO_FLOOR RUNS

#include <unistd.h>

#include <algorithm>
#include <cstdio>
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
  std::mt19937 shuffle(12345);
  std::vector<std::size_t> pair = {0, 1};

  // First the memory of ten million lines through a pipe, whose rows are written as the lines
  // come, against one line, while this process is small; then the same million points from a
  // file, which is read once to check and once for the rows, against them as a range.
  char folder[] = "/tmp/calvoro-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const std::string file = std::string(folder) + "/points", ten = std::string(folder) + "/ten",
                    one = std::string(folder) + "/one";
  const std::vector<std::string> range = {table, "water",  "--from", "280.0001", "--to",
                                          "380", "--step", "0.0001", "-f",       "csv"};
  std::vector<std::string> listing = range;
  listing.insert(listing.end(), {"--no-header", "--columns", "T"});
  runProcess(listing, {.feed = "", .keepOutput = true, .outputPath = file});
  runProcess({"/bin/sh", "-c", "for i in 1 2 3 4 5 6 7 8 9 10; do cat \"$0\"; done", file},
             {.feed = "", .keepOutput = true, .outputPath = ten});
  runProcess({"/usr/bin/head", "-n", "1", file},
             {.feed = "", .keepOutput = true, .outputPath = one});
  const std::vector<std::string> piped = {table, "water", "-", "-f", "csv"};
  std::vector<double> memory[2];
  for (int round = 0; round < 3; ++round) {
    memory[0].push_back(
        runProcess(piped, {.feed = ten, .keepOutput = false, .outputPath = ""}).megabytes);
    memory[1].push_back(
        runProcess(piped, {.feed = one, .keepOutput = false, .outputPath = ""}).megabytes);
  }
  const std::vector<std::vector<std::string>> sources = {
      {table, "water", "--input", file, "-f", "csv"}, range};
  std::vector<double> sourceTimes[2];
  for (int round = 0; round < std::max(5, runs / 3); ++round) {
    std::shuffle(pair.begin(), pair.end(), shuffle);
    for (std::size_t i : pair) {
      sourceTimes[i].push_back(
          runProcess(sources[i], {.feed = "", .keepOutput = false, .outputPath = ""}).milliseconds);
    }
  }
  for (const std::string& f : {file, ten, one}) std::remove(f.c_str());
  rmdir(folder);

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
  for (int round = 0; round < std::max(5, runs / 3); ++round) {
    std::shuffle(pair.begin(), pair.end(), shuffle);
    for (std::size_t i : pair) unitTimes[i].push_back(runProcess(units[i]).milliseconds);
  }
  const std::vector<std::vector<std::string>> csv = {range, {floor, "1000000", "to_chars"}};
  std::vector<double> csvTimes[2];
  for (int round = 0; round < std::max(5, runs / 3); ++round) {
    std::shuffle(pair.begin(), pair.end(), shuffle);
    for (std::size_t i : pair) csvTimes[i].push_back(runProcess(csv[i]).milliseconds);
  }
  printRatio("calvoro-table, 1e6 rows of CSV", statsOf(csvTimes[0]),
             "1e6 rows of ten shortest to_chars", statsOf(csvTimes[1]), "ms", 2.0);
  printRatio("calvoro-table, 1e6 rows in US units", statsOf(unitTimes[0]), "the same rows in SI",
             statsOf(unitTimes[1]), "ms", 1.1);
  printRatio("calvoro-table, 1e6 lines from a file", statsOf(sourceTimes[0]),
             "the same points as a range", statsOf(sourceTimes[1]), "ms", 1.2);
  printRatio("calvoro-table, 1e7 lines from a pipe", statsOf(memory[0]), "one line from a pipe",
             statsOf(memory[1]), "MB", 1.5);
  std::printf("  peak memory %.1f MB, target under 10 MB: %s\n", statsOf(memory[0]).max,
              statsOf(memory[0]).max < 10 ? "holds" : "DOES NOT HOLD");
  return 0;
}
