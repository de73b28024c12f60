// The check of the correctly rounded powers and logarithm (calc/rounded.h) against MPFR, which
// rounds correctly by construction. Any mismatch fails.
//   - T^0.5, T^1.5, T^2 and T^2.5 at POINTS temperatures spread over every fluid's interval,
//     as a press of Compute forms them and as the bulk loops do on each vector unit this CPU
//     has, and at POINTS doubles drawn from every binade; and at the T whose T^1.5 or T^2.5
//     lies exactly half-way between two doubles, and at powers of two.
//   - helium's T^0.69879 at POINTS temperatures of its interval, alone and as the bulk loops'
//     viscosity (0.36932 T^y) 1e-6.
//   - ln x at POINTS doubles drawn from every binade, the display rule's whole range, at
//     POINTS from 1/2 to 2, and at the doubles around every power of ten.
// It also counts where the first step left the result to the precise step, and where the C
// library's pow or log is not correctly rounded: those points are checked like any other.
// Usage: rounded_check [POINTS]   (default 10^9 for each, on every CPU)

#include <mpfr.h>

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
#include "calc/lookup.h"
#include "calc/rounded.h"
#include "calc/rounded_steps.h"

using namespace calvoro;

namespace {

constexpr double kHeliumExponent = 0.69879;

std::atomic<std::uint64_t> mismatches{0};

bool same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

void mismatch(const char* what, double x, double got, double want) {
  if (mismatches++ < 20) std::fprintf(stderr, "%s at %a: %a, MPFR gives %a\n", what, x, got, want);
}

// MPFR at 53 bits, rounded to nearest: the correctly rounded double wherever it is normal,
// which is where the routines promise it.
struct Exact {
  mpfr_t wide, result, y;
  Exact() {
    mpfr_init2(wide, 320);  // T^5 of a 53-bit T, exactly
    mpfr_init2(result, 53);
    mpfr_init2(y, 53);
    mpfr_set_d(y, kHeliumExponent, MPFR_RNDN);
  }
  ~Exact() { mpfr_clears(wide, result, y, static_cast<mpfr_ptr>(nullptr)); }
  double finish(int) { return mpfr_get_d(result, MPFR_RNDN); }
  // sqrt(T^k), from T^k formed exactly.
  double rootPower(double T, unsigned k) {
    mpfr_set_d(wide, T, MPFR_RNDN);
    mpfr_pow_ui(wide, wide, k, MPFR_RNDN);
    return finish(mpfr_sqrt(result, wide, MPFR_RNDN));
  }
  double square(double T) {
    mpfr_set_d(wide, T, MPFR_RNDN);
    return finish(mpfr_sqr(result, wide, MPFR_RNDN));
  }
  double helium(double T) {
    mpfr_set_d(wide, T, MPFR_RNDN);
    return finish(mpfr_pow(result, wide, y, MPFR_RNDN));
  }
  double ln(double x) {
    mpfr_set_d(wide, x, MPFR_RNDN);
    return finish(mpfr_log(result, wide, MPFR_RNDN));
  }
};

struct Counts {
  std::uint64_t firstStepLeft = 0;     // results the first step did not settle
  std::uint64_t libraryMisrounds = 0;  // where the C library's pow or log is not the rounded value
};

void checkPowers(Exact& exact, double T, Counts& counts) {
  const Powers p = powersOf(T);
  CalcState s;
  s[Field::T] = T;
  formPowers(s);
  const double want[] = {exact.rootPower(T, 1), exact.rootPower(T, 3), exact.square(T),
                         exact.rootPower(T, 5)};
  const double got[] = {p.T05, p.T15, p.T2, p.T25};
  const double record[] = {s[Field::T05], s[Field::T15], s[Field::T2], s[Field::T25]};
  const double y[] = {0.5, 1.5, 2, 2.5};
  static const char* names[] = {"T^0.5", "T^1.5", "T^2", "T^2.5"};
  for (int i = 0; i < 4; ++i) {
    // Where the power is subnormal it is rounded twice, as calc/rounded.h says.
    const bool normal = !(want[i] < 0x1p-1022);
    if (normal && !same(got[i], want[i])) mismatch(names[i], T, got[i], want[i]);
    if (!same(record[i], got[i])) mismatch(names[i], T, record[i], got[i]);
    if (!same(std::pow(T, y[i]), want[i])) ++counts.libraryMisrounds;
  }
}

void checkHelium(Exact& exact, double T, Counts& counts) {
  const double want = exact.helium(T);
  const double got = powRounded(T, kHeliumExponent);
  if (!same(got, want)) mismatch("T^0.69879", T, got, want);
  const auto first =
      steps::bracketOf(steps::powFastOf<OnePoint>(steps::lnFastOf<OnePoint>(T), kHeliumExponent));
  if (first.down != first.up) ++counts.firstStepLeft;
  if (!same(std::pow(T, kHeliumExponent), want)) ++counts.libraryMisrounds;
}

void checkLn(Exact& exact, double x, Counts& counts) {
  const double want = exact.ln(x);
  const double got = lnRounded(x);
  if (!same(got, want)) mismatch("ln", x, got, want);
  if (x >= 0x1p-1022) {
    const auto first = steps::bracketOf(steps::lnFastOf<OnePoint>(x));
    if (first.down != first.up) ++counts.firstStepLeft;
  }
  if (!same(std::log(x), want)) ++counts.libraryMisrounds;
}

// The bulk loops' powers and viscosity, on every vector unit, against the one-point values
// already checked against MPFR.
void checkBulk(const FluidEntry& fluid, const std::vector<double>& T) {
  const std::size_t n = T.size();
  std::vector<double> got[5];
  for (auto& g : got) g.resize(n);
  const Column columns[] = {{Field::T05, got[0].data()},
                            {Field::T15, got[1].data()},
                            {Field::T2, got[2].data()},
                            {Field::T25, got[3].data()},
                            {Field::mu, got[4].data()}};
  for (VectorUnits units : {VectorUnits::Portable, VectorUnits::Avx2, VectorUnits::Avx512}) {
    if (units > widestVectorUnits()) continue;
    evaluateManyOn(units, fluid, TemperatureUnit::Kelvin, T.data(), n, columns, Refusal::NaN);
    for (std::size_t j = 0; j < n; ++j) {
      CalcState s;
      s[Field::T] = T[j];
      formPowers(s);
      evaluateProperties(fluid, s);
      const double want[] = {s[Field::T05], s[Field::T15], s[Field::T2], s[Field::T25],
                             s[Field::mu]};
      for (int i = 0; i < 5; ++i) {
        if (!same(got[i][j], want[i])) mismatch("the bulk loops' value", T[j], got[i][j], want[i]);
      }
    }
  }
}

// A pseudo-random stream, one for each worker.
struct Stream {
  std::uint64_t state;
  std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  // A positive finite double with every binade equally likely.
  double anyDouble() { return std::bit_cast<double>(next() % 0x7FEFFFFFFFFFFFFFull + 1); }
};

// POINTS spread over [low, high], each moved by a pseudo-random number of ulps, so that the last
// bits take every pattern.
double spread(std::uint64_t i, std::uint64_t points, double low, double high, Stream& s) {
  const double even =
      low + (high - low) * (static_cast<double>(i) + 0.5) / static_cast<double>(points);
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(even) ^ (s.next() & 0xFFFFF));
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t points = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000'000;
  double low = 1e300, high = 0;
  for (const FluidEntry* f : kFluidTable) {
    low = std::min(low, f->low);
    high = std::max(high, f->high);
  }
  low -= 1;
  high += 1;
  const FluidEntry& air = *findFluid("air");
  const FluidEntry& co2 = *findFluid("co2");
  const FluidEntry& helium = *findFluid("helium");

  Counts total;
  {
    Exact exact;
    // T^1.5 = r^3 and T^2.5 = r^5 exactly for T = r^2, half-way between two doubles where the
    // odd r has 18 or 11 bits; and the powers of two with their neighbours.
    std::vector<double> special;
    for (std::uint64_t r = (1u << 17) + 1; r < (1u << 18); r += 2) special.push_back(double(r * r));
    for (std::uint64_t r = (1u << 10) + 1; r < (1u << 11); r += 2) special.push_back(double(r * r));
    for (int e = -1074; e < 1024; ++e) {
      const double p = std::ldexp(1.0, e);
      for (double q : {std::nextafter(p, 0.0), p, std::nextafter(p, 1e308)}) special.push_back(q);
    }
    for (double T : special) {
      for (double t : {T, std::ldexp(T, -36), std::ldexp(T, -26)}) checkPowers(exact, t, total);
    }
    // Every power of ten a double reaches, and the doubles around it.
    for (int e = -323; e <= 308; ++e) {
      const double p = powerOfTen(e);
      for (double q : {std::nextafter(p, 0.0), p, std::nextafter(p, 1e308)})
        checkLn(exact, q, total);
    }
    for (const FluidEntry* fluid : {&air, &co2}) {
      std::vector<double> inside;
      for (double T : special) {
        for (double t : {T, std::ldexp(T, -36), std::ldexp(T, -26)}) {
          if (accepts(*fluid, t)) inside.push_back(t);
        }
      }
      checkBulk(*fluid, inside);
    }
  }

  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<Counts> counts(threads);
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < threads; ++w) {
    workers.emplace_back([=, &counts, &air, &co2, &helium] {
      Exact exact;
      Stream stream{0x9E3779B97F4A7C15ull * (w + 1)};
      Counts& c = counts[w];
      std::vector<double> forAir, forCo2, forHelium;
      const auto flush = [&](const FluidEntry& fluid, std::vector<double>& T, bool always) {
        if (T.size() < 4096 && !(always && !T.empty())) return;
        checkBulk(fluid, T);
        T.clear();
      };
      for (std::uint64_t i = w; i < points; i += threads) {
        const double T = spread(i, points, low, high, stream);
        checkPowers(exact, T, c);
        checkPowers(exact, stream.anyDouble(), c);
        const double he = spread(i, points, helium.low, helium.high, stream);
        checkHelium(exact, he, c);
        checkLn(exact, stream.anyDouble(), c);
        // And around 1, where the logarithm is small and its first step least sure.
        checkLn(exact, spread(i, points, 0.5, 2, stream), c);
        if (i % 64 < threads) {
          if (accepts(air, T)) forAir.push_back(T);
          if (accepts(co2, T)) forCo2.push_back(T);
          if (accepts(helium, he)) forHelium.push_back(he);
          flush(air, forAir, false);
          flush(co2, forCo2, false);
          flush(helium, forHelium, false);
        }
      }
      flush(air, forAir, true);
      flush(co2, forCo2, true);
      flush(helium, forHelium, true);
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (const Counts& c : counts) {
    total.firstStepLeft += c.firstStepLeft;
    total.libraryMisrounds += c.libraryMisrounds;
  }
  const char* widest[] = {"none", "AVX2", "AVX2 and AVX-512"};
  std::printf(
      "rounded check against MPFR: %llu temperatures from %g to %g K and %llu doubles of every "
      "binade for the four powers, %llu of helium's interval for T^0.69879, %llu doubles and as "
      "many from 1/2 to 2 for ln, "
      "the half-way, power-of-two and power-of-ten cases, the bulk loops of %s: "
      "%llu mismatches\n",
      static_cast<unsigned long long>(points), low, high, static_cast<unsigned long long>(points),
      static_cast<unsigned long long>(points), static_cast<unsigned long long>(points),
      widest[static_cast<int>(widestVectorUnits())],
      static_cast<unsigned long long>(mismatches.load()));
  std::printf(
      "  the first step left %llu helium powers and logarithms to the precise step; the C "
      "library's pow and log misround %llu of the values checked\n",
      static_cast<unsigned long long>(total.firstStepLeft),
      static_cast<unsigned long long>(total.libraryMisrounds));
  return mismatches == 0 ? 0 : 1;
}
