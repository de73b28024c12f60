// The core's speed against the floor of plain C formatting: one Compute for each fluid, and
// simplify alone, each beside snprintf("%.8g") of the same values.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "calc/calc_state.h"
#include "present/simplify.h"
#include "calc/window_ops.h"

namespace {

// Holds the three inputs and stores the eight texts, and does nothing else.
struct StoringWindow : WindowOps {
  std::string temperature, unit, fluid;
  std::array<std::string, 8> results;
  std::string text(InputBox box) const override {
    return box == InputBox::Text1 ? temperature : box == InputBox::Combo1 ? unit : fluid;
  }
  void setText(ResultBox box, const std::string& t) override {
    results[static_cast<std::size_t>(box)] = t;
  }
  void showInformation(const std::string&) override {}
};

struct Case {
  const char* fluid;
  const char* kelvin;
};
constexpr Case kCases[] = {
    {"Air", "300"},
    {"Water", "350"},
    {"Carbon Dioxide", "450"},
    {"Argon", "300"},
    {"Helium", "300"},
    {"Nitrogen", "300"},
    {"Ethylene Glycol (pure)", "350"},
    {"Ethylene Glycol(50%)", "350"},
    {"Ethylene Glycol(30%)", "350"},
};

void enter(StoringWindow& window, const Case& c) {
  window.temperature = c.kelvin;
  window.unit = "Kelvin";
  window.fluid = c.fluid;
}

void BM_Compute(benchmark::State& state) {
  StoringWindow window;
  enter(window, kCases[state.range(0)]);
  Calculation calc(window);
  for (auto _ : state) {
    calc.Command1_Click();
    benchmark::DoNotOptimize(window.results.data());
  }
}

// The same eight values that Compute shows, formatted by snprintf into the same storage.
void BM_ComputeFloor(benchmark::State& state) {
  StoringWindow window;
  enter(window, kCases[state.range(0)]);
  Calculation calc(window);
  calc.Command1_Click();
  const CalcState& s = calc.state();
  const double values[] = {s.rho, s.mu, s.nu, s.cp, s.k, s.Pr, s.alpha, s.beta};
  std::array<std::string, 8> results;
  char buffer[32];
  for (auto _ : state) {
    for (std::size_t i = 0; i < 8; ++i) {
      double v = values[i];
      benchmark::DoNotOptimize(v);
      std::snprintf(buffer, sizeof buffer, "%.8g", v);
      results[i] = buffer;
    }
    benchmark::DoNotOptimize(results.data());
  }
}

// Magnitudes from 1e-12 to 1e12, both signs: a third plain, the rest in exponent form.
std::vector<double> spreadValues() {
  std::mt19937_64 bits(7);
  std::uniform_real_distribution<double> decade(-12, 12);
  std::vector<double> values(4096);
  for (double& v : values) v = std::pow(10.0, decade(bits)) * (bits() % 2 ? 1 : -1);
  return values;
}

void BM_Simplify(benchmark::State& state) {
  const std::vector<double> values = spreadValues();
  CalcState record;
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = simplify(record, values[i++ % values.size()]);
    benchmark::DoNotOptimize(text);
  }
}

void BM_SimplifyFloor(benchmark::State& state) {
  const std::vector<double> values = spreadValues();
  std::size_t i = 0;
  char buffer[32];
  for (auto _ : state) {
    std::snprintf(buffer, sizeof buffer, "%.8g", values[i++ % values.size()]);
    std::string text = buffer;
    benchmark::DoNotOptimize(text);
  }
}

BENCHMARK(BM_Compute)->DenseRange(0, 8);
BENCHMARK(BM_ComputeFloor)->DenseRange(0, 8);
BENCHMARK(BM_Simplify);
BENCHMARK(BM_SimplifyFloor);

// Keeps the median of each benchmark's repetitions.
class MedianReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name == "median") medians[run.run_name.str()] = run.GetAdjustedCPUTime();
    }
  }
  std::map<std::string, double> medians;  // nanoseconds
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  char repetitions[] = "--benchmark_repetitions=15";
  char aggregates[] = "--benchmark_report_aggregates_only=true";
  char minTime[] = "--benchmark_min_time=0.05";
  args.insert(args.begin() + 1, {repetitions, aggregates, minTime});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const std::string arg = "/" + std::to_string(i);
    printRatio(std::string("Compute ") + kCases[i].fluid, reporter.medians["BM_Compute" + arg],
               reporter.medians["BM_ComputeFloor" + arg], "ns", 3.0);
  }
  printRatio("simplify", reporter.medians["BM_Simplify"], reporter.medians["BM_SimplifyFloor"],
             "ns", 3.0);
  benchmark::Shutdown();
  return 0;
}
