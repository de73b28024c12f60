// The check of the fast powers against the C library's pow: every point must give pow's double
// for each of the four powers, over temperatures spread through every fluid's interval and
// over the pinned cases where a plain product or sqrt is not pow's, both as formPowers forms
// them for one point and as the bulk loops form them eight at a time on each vector unit this
// CPU has. Any mismatch fails.
// Usage: powers_check [POINTS]   (default 10^9, on every CPU)

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "calc/evaluate.h"
#include "calc/fluids.h"
#include "calc/names.h"

using namespace calvoro;

namespace {

std::atomic<std::uint64_t> mismatches{0};

// One T: the four powers as formPowers gives them, against pow.
void check(double T) {
  CalcState s;
  s.T = T;
  formPowers(s);
  const double want[] = {std::pow(T, 0.5), std::pow(T, 1.5), std::pow(T, 2), std::pow(T, 2.5)};
  const double got[] = {s.T05, s.T15, s.T2, s.T25};
  for (int i = 0; i < 4; ++i) {
    if (std::bit_cast<std::uint64_t>(got[i]) != std::bit_cast<std::uint64_t>(want[i])) {
      if (mismatches++ < 20) {
        std::fprintf(stderr, "T = %a: power %d is %a, pow gives %a\n", T, i, got[i], want[i]);
      }
    }
  }
}

// The powers of points that `fluid` accepts, as its bulk loop on `units` forms them.
void checkBulk(VectorUnits units, const FluidEntry& fluid, const std::vector<double>& T) {
  const std::size_t n = T.size();
  std::vector<double> got[4] = {std::vector<double>(n), std::vector<double>(n),
                                std::vector<double>(n), std::vector<double>(n)};
  const Column columns[] = {{&CalcState::T05, got[0].data()},
                            {&CalcState::T15, got[1].data()},
                            {&CalcState::T2, got[2].data()},
                            {&CalcState::T25, got[3].data()}};
  evaluateManyOn(units, fluid, TemperatureUnit::Kelvin, T.data(), n, columns, Refusal::Stop);
  const double y[] = {0.5, 1.5, 2, 2.5};
  for (std::size_t j = 0; j < n; ++j) {
    for (int i = 0; i < 4; ++i) {
      const double want = std::pow(T[j], y[i]);
      if (std::bit_cast<std::uint64_t>(got[i][j]) != std::bit_cast<std::uint64_t>(want)) {
        if (mismatches++ < 20) {
          std::fprintf(stderr, "T = %a, %s, vector units %d: power %d is %a, pow gives %a\n", T[j],
                       std::string(fluid.shortName).c_str(), static_cast<int>(units), i, got[i][j],
                       want);
        }
      }
    }
  }
}

// Points gathered for the bulk loops of two fluids whose intervals together cover all others'.
struct Bulk {
  const FluidEntry& fluid;
  std::vector<double> points;

  void add(double T) {
    if (!accepts(fluid, T)) return;
    points.push_back(T);
    if (points.size() == 4096) flush();
  }
  void flush() {
    for (VectorUnits units : {VectorUnits::Avx2, VectorUnits::Avx512}) {
      if (units <= widestVectorUnits()) checkBulk(units, fluid, points);
    }
    points.clear();
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t points = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000'000;
  // Every fluid's interval, and a little beyond its ends.
  double low = 1e300, high = 0;
  for (const FluidEntry* f : kFluidTable) {
    low = std::min(low, f->low);
    high = std::max(high, f->high);
  }
  low -= 1;
  high += 1;

  // Pinned: points where sqrt, T * T or the plain products are not pow's, and powers of two.
  const double pinned[] = {
      256.0,  0x1p8, 0x1p9, 0x1.0000000000001p8, 0x1.fffffffffffffp8, 200.0, 273.16, 393.16, 423.16,
      573.16, 400.0, 500.0};
  for (double T : pinned) check(T);
  Bulk pinnedBulk[] = {{*findFluid("air"), {}}, {*findFluid("co2"), {}}};
  for (double T : pinned) {
    for (Bulk& b : pinnedBulk) b.add(T);
  }
  for (Bulk& b : pinnedBulk) b.flush();

  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < threads; ++w) {
    workers.emplace_back([=] {
      // Evenly spread points, each moved by a pseudo-random number of ulps, so that the last
      // bits take every pattern.
      std::uint64_t state = 0x9E3779B97F4A7C15ull * (w + 1);
      Bulk bulk[] = {{*findFluid("air"), {}}, {*findFluid("co2"), {}}};
      for (std::uint64_t i = w; i < points; i += threads) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const double even =
            low + (high - low) * (static_cast<double>(i) + 0.5) / static_cast<double>(points);
        const auto bits = std::bit_cast<std::uint64_t>(even) ^ (state & 0xFFFFF);
        const double T = std::bit_cast<double>(bits);
        check(T);
        for (Bulk& b : bulk) b.add(T);
      }
      for (Bulk& b : bulk) b.flush();
    });
  }
  for (std::thread& worker : workers) worker.join();
  const char* widest[] = {"none", "AVX2", "AVX2 and AVX-512"};
  std::printf(
      "powers check: %llu temperatures from %g to %g K and %zu pinned, on one point and in the "
      "bulk loops of %s, %llu mismatches\n",
      static_cast<unsigned long long>(points), low, high, std::size(pinned),
      widest[static_cast<int>(widestVectorUnits())],
      static_cast<unsigned long long>(mismatches.load()));
  return mismatches == 0 ? 0 : 1;
}
