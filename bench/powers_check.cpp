// The check of the fast powers against the C library's pow: every point must give pow's double
// for each of the four powers, over temperatures spread through every fluid's interval and
// over the pinned cases where a plain product or sqrt is not pow's, both as formPowers forms
// them for one point and as the bulk loops form them four or eight at a time on each vector
// unit this CPU has. Any mismatch fails. On every eighth point it also measures pow's own
// error against the exact powers: the fast powers rest on its staying within kPowsWorstError.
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

// 113 bits: the exact powers to within 2^-105 of their value.
using Quad = __float128;

// pow's largest error seen at one power, in ulps of the exact value's binade.
struct Worst {
  double error = 0;
  double T = 0;
  double y = 0;
};

// pow's error at each power of T, from the exact powers: the root by one Newton step from the
// correctly rounded sqrt, the rest as products, exact or nearly in 113 bits.
void measure(double T, Worst& worst) {
  const Quad t = T;
  const Quad r0 = std::sqrt(T);
  const Quad root = r0 + (t - r0 * r0) / (2 * r0);
  const Quad exact[] = {root, t * root, t * t, t * t * root};
  const double y[] = {0.5, 1.5, 2, 2.5};
  for (int i = 0; i < 4; ++i) {
    const double nearest = static_cast<double>(exact[i]);
    int binade = std::ilogb(nearest);
    if (exact[i] < nearest && nearest == std::ldexp(1.0, binade)) --binade;
    const Quad difference = static_cast<Quad>(std::pow(T, y[i])) - exact[i];
    const double error = std::fabs(static_cast<double>(difference)) / std::ldexp(1.0, binade - 52);
    if (error > worst.error) worst = {error, T, y[i]};
  }
}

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
  std::vector<Worst> worst(threads);
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < threads; ++w) {
    workers.emplace_back([=, &worst] {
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
        if (i % 8 == 0) measure(T, worst[w]);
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
  const Worst most = *std::ranges::max_element(worst, {}, &Worst::error);
  const bool withinBound = most.error <= kPowsWorstError;
  std::printf(
      "pow's largest error on every eighth of them: %.4f ulp, at T = %a and y = %g; the fast "
      "powers allow %g: %s\n",
      most.error, most.T, most.y, kPowsWorstError, withinBound ? "holds" : "DOES NOT HOLD");
  return mismatches == 0 && withinBound ? 0 : 1;
}
