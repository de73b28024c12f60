// The core's speed against the floor of number formatting: one Compute for each fluid, and
// simplify alone, each beside the shortest std::to_chars of the same values, and beside
// snprintf("%.8g") for reference.

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "calc/calc_state.h"
#include "calc/evaluate.h"
#include "calc/fluids.h"
#include "calc/lookup.h"
#include "calc/window_ops.h"
#include "libcalvoro/calvoro.h"
#include "present/results_panel.h"
#include "present/simplify.h"
#include "present/table_columns.h"

using namespace calvoro;

namespace {

// Holds the three inputs and stores the eight texts, and does nothing else.
struct StoringWindow : WindowOps {
  std::string temperature, unit, fluid;
  std::array<std::string, 8> results;
  std::string text(InputBox box) const override {
    return box == InputBox::Text1 ? temperature : box == InputBox::Combo1 ? unit : fluid;
  }
  void setText(ResultBox box, std::string_view t) override {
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

// A million temperatures of water across its interval, and the columns of T and every property they fill.
struct Bulk {
  std::vector<double> t = std::vector<double>(1'000'000);
  std::vector<double> block = std::vector<double>(9 * t.size());
  Bulk() {
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = 280.0 + 1.1e-4 * static_cast<double>(i);
  }
};

// libcalvoro's array call, through the shared library as a program calls it.
void BM_LibraryCompute(benchmark::State& state) {
  Bulk bulk;
  std::size_t water = 0, kelvin = 0;
  calvoro_fluid_find("water", &water);
  calvoro_unit_find("K", &kelvin);
  for (auto _ : state) {
    calvoro_compute(water, kelvin, bulk.t.data(), bulk.t.size(), bulk.block.data(), CALVORO_REFUSE,
                    nullptr);
    benchmark::DoNotOptimize(bulk.block.data());
  }
}

// The core's own bulk loop over the points t of `fluid`, into T and every property.
void bulkLoop(benchmark::State& state, const char* fluid, const std::vector<double>& t,
              std::vector<double>& block) {
  const std::size_t n = t.size();
  std::array<double*, kQuantities> columns{};
  for (std::size_t q = 0; q < kQuantities; ++q) columns[q] = block.data() + q * n;
  const auto all = quantityColumns(columns);
  for (auto _ : state) {
    evaluateMany(*findFluid(fluid), TemperatureUnit::Kelvin, t.data(), n, all, Refusal::Stop);
    benchmark::DoNotOptimize(block.data());
  }
}

// Its floor: the core's own bulk loop into the same block.
void BM_CoreBulk(benchmark::State& state) {
  Bulk bulk;
  bulkLoop(state, "water", bulk.t, bulk.block);
}

// Helium's 10^4 points through its bulk loop, whose viscosity takes the core's own T^0.69879.
struct HeliumPoints {
  std::vector<double> t = std::vector<double>(10'000);
  std::vector<double> block = std::vector<double>(9 * t.size());
  HeliumPoints() {
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = 200.5 + 0.0199 * static_cast<double>(i);
  }
};
void BM_HeliumBulk(benchmark::State& state) {
  HeliumPoints points;
  bulkLoop(state, "helium", points.t, points.block);
}
// Its floor: the C library's pow(T, 0.69879) alone at the same points, the call that the
// viscosity took before it had a power of its own. The bulk loop took about 1.4 times it then.
void BM_HeliumFloor(benchmark::State& state) {
  HeliumPoints points;
  for (auto _ : state) {
    for (std::size_t i = 0; i < points.t.size(); ++i)
      points.block[i] = std::pow(points.t[i], 0.69879);
    benchmark::DoNotOptimize(points.block.data());
  }
}

void BM_Compute(benchmark::State& state) {
  StoringWindow window;
  enter(window, kCases[state.range(0)]);
  WindowCalculation calc(window);
  for (auto _ : state) {
    calc.Command1_Click();
    benchmark::DoNotOptimize(window.results.data());
  }
}

// The values that Compute shows, each converted by `write` into the same storage.
template <typename Write>
void eightConversions(benchmark::State& state, Write write) {
  StoringWindow window;
  enter(window, kCases[state.range(0)]);
  WindowCalculation calc(window);
  calc.Command1_Click();
  const CalcState& s = calc.state();
  const double values[] = {s[Field::rho], s[Field::mu], s[Field::nu],    s[Field::cp],
                           s[Field::k],   s[Field::Pr], s[Field::alpha], s[Field::beta]};
  std::array<std::string, 8> results;
  for (auto _ : state) {
    for (std::size_t i = 0; i < 8; ++i) {
      double v = values[i];
      benchmark::DoNotOptimize(v);
      write(v, results[i]);
    }
    benchmark::DoNotOptimize(results.data());
  }
}

// The floor: the shortest text that reads back, the least any formatter of doubles writes.
void shortest(double v, std::string& text) {
  char buffer[32];
  text.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

// A second reference, noisier from run to run on a shared machine.
void printed(double v, std::string& text) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.8g", v);
  text = buffer;
}

void BM_ComputeFloor(benchmark::State& state) {
  eightConversions(state, shortest);
}
void BM_ComputeSnprintf(benchmark::State& state) {
  eightConversions(state, printed);
}

// Magnitudes from 1e-12 to 1e12, both signs: a third plain, the rest in exponent form.
std::vector<double> spreadValues() {
  std::mt19937_64 bits(7);
  std::uniform_real_distribution<double> decade(-12, 12);
  std::vector<double> values(4096);
  for (double& v : values) v = std::pow(10.0, decade(bits)) * (bits() % 2 ? 1 : -1);
  return values;
}

template <typename Write>
void eachValue(benchmark::State& state, Write write) {
  const std::vector<double> values = spreadValues();
  std::size_t i = 0;
  std::string text;
  for (auto _ : state) {
    write(values[i++ % values.size()], text);
    benchmark::DoNotOptimize(text);
  }
}

void BM_Simplify(benchmark::State& state) {
  CalcState record;
  eachValue(state, [&](double v, std::string& text) { text = simplify(record, v).view(); });
}
void BM_SimplifyFloor(benchmark::State& state) {
  eachValue(state, shortest);
}
void BM_SimplifySnprintf(benchmark::State& state) {
  eachValue(state, printed);
}

BENCHMARK(BM_Compute)->DenseRange(0, 8);
BENCHMARK(BM_ComputeFloor)->DenseRange(0, 8);
BENCHMARK(BM_ComputeSnprintf)->DenseRange(0, 8);
BENCHMARK(BM_Simplify);
BENCHMARK(BM_SimplifyFloor);
BENCHMARK(BM_SimplifySnprintf);
BENCHMARK(BM_LibraryCompute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoreBulk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeliumBulk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeliumFloor)->Unit(benchmark::kMicrosecond);

// Keeps every repetition's time per iteration, by benchmark.
class RepetitionReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) {
        times[run.run_name.str()].push_back(run.GetAdjustedCPUTime());
      }
    }
  }
  Stats of(const std::string& name) const { return statsOf(times.at(name)); }
  std::map<std::string, std::vector<double>> times;  // nanoseconds
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  // Every repetition of every benchmark in a random order, so that a slow spell of the
  // machine falls on figures and floors alike.
  char repetitions[] = "--benchmark_repetitions=15";
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char minTime[] = "--benchmark_min_time=0.05";
  args.insert(args.begin() + 1, {repetitions, interleave, minTime});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RepetitionReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const std::string arg = "/" + std::to_string(i);
    const Stats compute = reporter.of("BM_Compute" + arg);
    printRatio(std::string("Compute ") + kCases[i].fluid, compute, "eight shortest to_chars",
               reporter.of("BM_ComputeFloor" + arg), "ns", 2.5);
    printRatio("  for reference", compute, "eight snprintf(%.8g)",
               reporter.of("BM_ComputeSnprintf" + arg), "ns", 0);
  }
  printRatio("libcalvoro compute, 1e6 water", reporter.of("BM_LibraryCompute"),
             "the core's evaluateMany", reporter.of("BM_CoreBulk"), "ms", 1.1);
  // At most 1.5 times the 1.41 that the loop took with the C library's pow.
  printRatio("helium, 1e4 points in its bulk loop", reporter.of("BM_HeliumBulk"),
             "1e4 of the C library's pow(T, 0.69879)", reporter.of("BM_HeliumFloor"), "us", 2.1);
  const Stats simplified = reporter.of("BM_Simplify");
  printRatio("simplify", simplified, "one shortest to_chars", reporter.of("BM_SimplifyFloor"), "ns",
             5.0);
  printRatio("  for reference", simplified, "one snprintf(%.8g)",
             reporter.of("BM_SimplifySnprintf"), "ns", 0);
  benchmark::Shutdown();
  return 0;
}
