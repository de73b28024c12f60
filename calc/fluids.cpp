#include "calc/fluids.h"

#if CALVORO_VECTOR_UNITS
#include <immintrin.h>
#define CALVORO_FOR_UNIT(units) [[gnu::target(units)]]
#else
#define CALVORO_FOR_UNIT(units)
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <span>
#include <string>
#include <utility>

#include "calc/evaluate.h"
#include "calc/rounded.h"
#include "calc/rounded_steps.h"

namespace calvoro {

// Each correlation is evaluated exactly as written: left to right, one rounding per operation,
// no Horner form, no folded constants. The build keeps the compiler from fusing a * b + c.
// Water's specific heat shows why: its terms reach 5e7 and cancel to about 4e3.

namespace {

#if CALVORO_VECTOR_UNITS
// x^y on the lanes of each vector unit, from and into arrays: not inlined, each built for its
// unit, so that a correlation that calls it stays small enough to be inlined into its loops.
void powerOnLanes(const double (&x)[4], double y, double (&out)[4]);
void powerOnLanes(const double (&x)[8], double y, double (&out)[8]);
#endif

// x^y, correctly rounded (calc/rounded.h), on one point or on each of several. On several the
// first step runs in the lanes, and only a lane it leaves undecided, about one in 2^18 for
// helium's T, takes the one-point routine. The fluid's interval holds x, so x is normal and
// y ln x inside the first step's range.
[[gnu::always_inline]] inline double powerOf(double x, double y) {
  return powRounded(x, y);
}
template <typename Values>
[[gnu::always_inline]] inline Values powerOf(Values x, double y) {
  double in[sizeof x / sizeof y], out[sizeof x / sizeof y];
  std::memcpy(in, &x, sizeof x);
  powerOnLanes(in, y, out);
  std::memcpy(&x, out, sizeof x);
  return x;
}

constexpr FluidEntry kAir{
    .shortName = "air",
    .text = "Air",
    .routine = &Calculation::air,
    .low = 200,
    .high = 500,
    .lowText = "200",
    .highText = "500",
    .correlations = {
        // The square is formed here, not read from T2.
        .rho = [](const auto& s) { return 351.99 / s.T + 344.84 / (s.T * s.T); },
        .mu = [](const auto& s) { return 1.459e-06 * s.T15 / (s.T + 109.1); },
        .muIsCubeRoot = false,
        .cp = [](const auto& s) { return 1030.5 - 0.19975 * s.T + 0.00039734 * s.T * s.T; },
        .k = [](const auto& s) { return 0.002334 * s.T15 / (s.T + 164.54); },
        .alpha = nullptr,
        .beta = nullptr,
    },
};

constexpr FluidEntry kWater{
    .shortName = "water",
    .text = "Water",
    .routine = &Calculation::Water,
    .low = 273.16,
    .high = 393.16,
    .lowText = "273.16",
    .highText = "393.16",
    .correlations = {
        .rho = [](const auto& s) { return -342.584 + 164.103 * s.T05 - 5.01225 * s.T; },
        .mu =
            [](const auto& s) {
              return 31.6371 - 6.37804 * s.T05 + 0.485827 * s.T - 0.016519 * s.T15 +
                     0.000211278 * s.T2;
            },
        .muIsCubeRoot = true,
        .cp =
            [](const auto& s) {
              return 3805070.0 - 1028080.0 * s.T05 + 111160.0 * s.T - 6005.26 * s.T15 +
                     162.081 * s.T2 - 1.7482 * s.T25;
            },
        .k = [](const auto& s) { return -2.76131 + 0.340118 * s.T05 - 0.00838245 * s.T; },
        .alpha = nullptr,
        // -(1/rho) drho/dT of the density series above.
        .beta = [](const auto& s) { return -(164.103 / (2 * s.T05) - 5.01225) / s.rho; },
    },
};

constexpr FluidEntry kCO2{
    .shortName = "co2",
    .text = "Carbon Dioxide",
    .routine = &Calculation::CO2,
    .low = 273.16,
    .high = 573.16,
    .lowText = "273.16",
    .highText = "573.16",
    .correlations = {
        .rho = [](const auto& s) { return 9.08765 - 0.638091 * s.T05 + 0.0124355 * s.T; },
        .mu = [](const auto& s) { return 0.00818801 + 0.00109054 * s.T05 - 8.21403e-06 * s.T; },
        .muIsCubeRoot = true,
        .cp = [](const auto& s) { return 22.0999 + 59.6828 * s.T05 - 0.678364 * s.T; },
        .k = [](const auto& s) { return -0.00202535 - 0.000485225 * s.T05 + 9.05949e-05 * s.T; },
        .alpha = nullptr,
        .beta = nullptr,  // a gas: the ideal-gas value stands
    },
};

constexpr FluidEntry kArgon{
    .shortName = "argon",
    .text = "Argon",
    .routine = &Calculation::AR,
    .low = 200,
    .high = 400,
    .lowText = "200",
    .highText = "400",
    .correlations = {
        .rho = [](const auto& s) { return 485.33 / s.T + 525.52 / s.T2; },
        // The scale is applied after the Sutherland quotient.
        .mu = [](const auto& s) { return (1.9263 * s.T15 / (140.54 + s.T)) * 1e-06; },
        .muIsCubeRoot = false,
        .cp = [](const auto& s) { return 531.63 - 0.055815 * s.T + 7.3878e-05 * s.T2; },
        .k = [](const auto& s) { return 0.0015359 * s.T15 / (150.12 + s.T); },
        // The cubic term is (c * T2) * T.
        .alpha =
            [](const auto& s) {
              return 1.228e-06 - 1.5062e-08 * s.T + 3.2629e-10 * s.T2 - 1.9055e-13 * s.T2 * s.T;
            },
        .beta = nullptr,
    },
};

constexpr FluidEntry kHelium{
    .shortName = "helium",
    .text = "Helium",
    .routine = &Calculation::HE,
    .low = 200,
    .high = 400,
    .lowText = "200",
    .highText = "400",
    .correlations = {
        .rho = [](const auto& s) { return 48.814 / s.T + 19.533 / s.T2; },
        .mu = [](const auto& s) { return (0.36932 * powerOf(s.T, 0.69879)) * 1e-06; },
        .muIsCubeRoot = false,
        .cp = [](const auto&) { return 5193.1; },
        .k =
            [](const auto& s) {
              return -0.00778 + 0.00088343 * s.T - 1.6552e-06 * s.T2 + 1.5443e-09 * s.T2 * s.T;
            },
        .alpha = [](const auto& s) { return -2.6439e-05 + 4.0054e-07 * s.T + 9.3348e-10 * s.T2; },
        .beta = nullptr,
    },
};

constexpr FluidEntry kNitrogen{
    .shortName = "nitrogen",
    .text = "Nitrogen",
    .routine = &Calculation::N2,
    .low = 200,
    .high = 400,
    .lowText = "200",
    .highText = "400",
    .correlations = {
        .rho = [](const auto& s) { return 340.47 / s.T + 314.25 / s.T2; },
        .mu = [](const auto& s) { return (1.4153 * s.T15 / (111.61 + s.T)) * 1e-06; },
        .muIsCubeRoot = false,
        .cp = [](const auto& s) { return 1063.6 - 0.15783 * s.T + 0.00027622 * s.T2; },
        .k = [](const auto& s) { return -0.00065326 + 0.00010606 * s.T - 5.783e-08 * s.T2; },
        .alpha =
            [](const auto& s) {
              return 2.041e-06 - 2.5939e-08 * s.T + 3.8951e-10 * s.T2 - 2.7423e-13 * s.T2 * s.T;
            },
        .beta = nullptr,
    },
};

constexpr FluidEntry kGlycol{
    .shortName = "glycol",
    .text = "Ethylene Glycol (pure)",
    .routine = &Calculation::Glycol,
    .low = 273.16,
    .high = 423.16,
    .lowText = "273.16",
    .highText = "423.16",
    .correlations = {
        .rho = [](const auto& s) { return 1457.87 - 15.91 * s.T05 - 0.23822 * s.T; },
        .mu =
            [](const auto& s) {
              return 716.119 - 154.425 * s.T05 + 12.5104 * s.T - 0.451017 * s.T15 +
                     0.00610317 * s.T2;
            },
        .muIsCubeRoot = true,
        .cp = [](const auto& s) { return 1159.23 - 8.2399 * s.T05 + 4.66769 * s.T; },
        .k = [](const auto& s) { return -0.797513 + 0.110425 * s.T05 - 0.00287622 * s.T; },
        .alpha = nullptr,
        .beta = [](const auto& s) { return -(-15.91 / (2 * s.T05) - 0.23822) / s.rho; },
    },
};

constexpr FluidEntry kGlycol50{
    .shortName = "glycol50",
    .text = "Ethylene Glycol(50%)",
    .routine = &Calculation::Glycol50p,
    .low = 273.16,
    .high = 423.16,
    .lowText = "273.16",
    .highText = "423.16",
    .correlations = {
        .rho = [](const auto& s) { return 1416.3 - 22.2397 * s.T05 + 0.0703129 * s.T; },
        .mu = [](const auto& s) { return 3.23858 - 0.310287 * s.T05 + 0.00761038 * s.T; },
        .muIsCubeRoot = true,
        .cp = [](const auto& s) { return 4302.06 - 186.873 * s.T05 + 7.45361 * s.T; },
        .k = [](const auto& s) { return -1.12878 + 0.151667 * s.T05 - 0.0035556 * s.T; },
        .alpha = nullptr,
        .beta = [](const auto& s) { return -(-22.2397 / (2 * s.T05) + 0.0703129) / s.rho; },
    },
};

constexpr FluidEntry kGlycol30{
    .shortName = "glycol30",
    .text = "Ethylene Glycol(30%)",
    .routine = &Calculation::Glycol30p,
    .low = 273.16,
    .high = 423.16,
    .lowText = "273.16",
    .highText = "423.16",
    .correlations = {
        .rho = [](const auto& s) { return 600.115 + 68.6483 * s.T05 - 2.51702 * s.T; },
        .mu =
            [](const auto& s) {
              return 107.562 - 22.4664 * s.T05 + 1.76552 * s.T - 0.0617784 * s.T15 +
                     0.000811582 * s.T2;
            },
        .muIsCubeRoot = true,
        .cp = [](const auto& s) { return 1047.43 + 202.095 * s.T05 - 2.7069 * s.T; },
        .k = [](const auto& s) { return -1.56126 + 0.216377 * s.T05 - 0.0056602 * s.T; },
        .alpha = nullptr,
        .beta = [](const auto& s) { return -(68.6483 / (2 * s.T05) - 2.51702) / s.rho; },
    },
};

// The catalogue's one list of its rows: the order of the window's list and dispatch.
constexpr const FluidEntry* kRows[] = {
    &kAir, &kWater, &kCO2, &kArgon, &kHelium, &kNitrogen, &kGlycol, &kGlycol50, &kGlycol30,
};

// The bulk loops form the powers from products at every point a fluid accepts.
static_assert(std::all_of(std::begin(kRows), std::end(kRows), [](const FluidEntry* f) {
  return f->low >= kFastPowersLow && f->high <= kFastPowersHigh;
}));

}  // namespace

const std::span<const FluidEntry* const> kFluidTable = kRows;

void Calculation::air() {
  evaluate(kAir);
}
void Calculation::Water() {
  evaluate(kWater);
}
void Calculation::CO2() {
  evaluate(kCO2);
}
void Calculation::AR() {
  evaluate(kArgon);
}
void Calculation::HE() {
  evaluate(kHelium);
}
void Calculation::N2() {
  evaluate(kNitrogen);
}
void Calculation::Glycol() {
  evaluate(kGlycol);
}
void Calculation::Glycol50p() {
  evaluate(kGlycol50);
}
void Calculation::Glycol30p() {
  evaluate(kGlycol30);
}

namespace {

// Whether a comparison holds at every point: for one point, the comparison itself.
[[gnu::always_inline]] inline bool everyLane(bool holds) {
  return holds;
}
// For several, a fold of the lanes, which GCC turns into a few vector ANDs.
template <typename Mask>
[[gnu::always_inline]] inline bool everyLane(Mask holds) {
  std::int64_t all = -1;
  for (std::size_t i = 0; i < sizeof holds / sizeof all; ++i) all &= holds[i];
  return all != 0;
}

// Whether every point of T lies inside the open interval, both ends excluded. A T that is not
// a number is outside. Each end's comparison is folded alone: GCC rebuilds the AND of two
// vector comparisons lane by lane in a loop for AVX-512, as the comment on isRoundedOf says.
template <typename Value>
[[gnu::always_inline]] inline bool inside(const FluidEntry& fluid, Value T) {
  return everyLane(T > fluid.low) && everyLane(T < fluid.high);
}

// The shared frame, one body for the window's press and for each fluid's loops below, where
// it is inlined with the fluid's correlations as constants: on one record, or on N points
// in a LaneStateOf<N>.
template <typename State>
[[gnu::always_inline]] inline void frame(const FluidEntry& fluid, State& s) {
  const Correlations& c = fluid.correlations;
  s.rho = c.rho(s);
  s.mu = c.mu(s);
  // Cubed by two products, (mu * mu) * mu: each one IEEE rounding, the same everywhere.
  if (c.muIsCubeRoot) s.mu = s.mu * s.mu * s.mu;
  s.nu = s.mu / s.rho;
  s.cp = c.cp(s);
  s.k = c.k(s);
  s.Pr = (s.mu * s.cp) / s.k;
  s.alpha = c.alpha ? c.alpha(s) : s.nu / s.Pr;
  s.beta = c.beta ? c.beta(s) : 1 / s.T;
}

// The records of a block, built only for the points it holds, so that a point alone builds
// one. On the stack, so that nothing of a call outlives it on its thread: a per-thread block
// would hold a destructor for every thread that ever computed, and keep a library that links
// the core from being unloaded.
template <std::size_t N>
class Records {
 public:
  Records() = default;
  Records(const Records&) = delete;
  Records& operator=(const Records&) = delete;
  ~Records() {
    for (std::size_t i = 0; i < built_; ++i) (*this)[i].~CalcState();
  }
  void build(std::size_t m) {
    for (; built_ < m; ++built_) new (raw_ + built_ * sizeof(CalcState)) CalcState();
  }
  CalcState& operator[](std::size_t i) {
    return *std::launder(reinterpret_cast<CalcState*>(raw_ + i * sizeof(CalcState)));
  }

 private:
  alignas(CalcState) unsigned char raw_[N * sizeof(CalcState)];
  std::size_t built_ = 0;
};

[[gnu::always_inline]] inline std::size_t loop(const FluidEntry& fluid, TemperatureUnit unit,
                                               const double* v, std::size_t n,
                                               std::span<const Column> columns, Refusal refusal) {
  // A block of records at a time: first every point's powers, then every point's frame, whose
  // divisions then overlap from one point to the next instead of waiting on each other. Each record
  // goes through the same steps as a single press.
  constexpr std::size_t kBlock = 64;
  Records<kBlock> block;
  std::array<bool, kBlock> accepted;
  for (std::size_t start = 0; start < n; start += kBlock) {
    const std::size_t m = std::min(kBlock, n - start);
    block.build(m);
    for (std::size_t j = 0; j < m; ++j) {
      CalcState& s = block[j];
      s.T = toKelvin(v[start + j], unit);
      accepted[j] = inside(fluid, s.T);
      if (accepted[j]) {
        formPowers(s);
      } else if (refusal == Refusal::Stop) {
        return start + j;
      }
    }
    for (std::size_t j = 0; j < m; ++j) {
      CalcState& s = block[j];
      if (accepted[j]) {
        frame(fluid, s);
      } else {
        s.rho = s.mu = s.nu = s.cp = s.k = s.Pr = s.alpha = s.beta =
            std::numeric_limits<double>::quiet_NaN();
      }
    }
    for (const Column& c : columns) {
      for (std::size_t j = 0; j < m; ++j) c.values[start + j] = block[j].*c.field;
    }
  }
  return n;
}

// The arithmetic of the powers beyond the operators, on N points. Written lane by lane:
// inlined into a loop built for AVX2 or AVX-512 with FMA, with N lanes in one register of
// that unit, sqrt and fma are each one instruction, correctly rounded as for one point.
template <std::size_t N>
struct ManyPoints {
  using Values = LanesOf<N>;
  using Bits = LaneBitsOf<N>;
  [[gnu::always_inline]] static Values sqrt(Values x) {
    Values r;
    for (std::size_t i = 0; i < N; ++i) r[i] = std::sqrt(x[i]);
    return r;
  }
  [[gnu::always_inline]] static Values fma(Values a, Values b, Values c) {
    Values r;
    for (std::size_t i = 0; i < N; ++i) r[i] = std::fma(a[i], b[i], c[i]);
    return r;
  }
  [[gnu::always_inline]] static Bits bits(Values x) { return reinterpret_cast<Bits>(x); }
  [[gnu::always_inline]] static Values fromBits(Bits b) { return reinterpret_cast<Values>(b); }
  [[gnu::always_inline]] static Values abs(Values x) {
    return fromBits(bits(x) & ~(std::uint64_t{1} << 63));
  }
  [[gnu::always_inline]] static Values gather(const double* table, Bits i) {
    Values r;
    for (std::size_t j = 0; j < N; ++j) r[j] = table[i[j]];
    return r;
  }
};

#if CALVORO_VECTOR_UNITS
template <std::size_t N>
[[gnu::always_inline]] inline void powerOnLanesOf(const double (&x)[N], double y,
                                                  double (&out)[N]) {
  using Math = ManyPoints<N>;
  LanesOf<N> v;
  std::memcpy(&v, x, sizeof v);
  const auto b = steps::bracketOf(steps::powFastOf<Math>(steps::lnFastOf<Math>(v), y));
  std::memcpy(out, &b.down, sizeof out);
  for (std::size_t i = 0; i < N; ++i) {
    if (b.down[i] != b.up[i]) out[i] = powRounded(x[i], y);
  }
}
CALVORO_FOR_UNIT("avx2,fma") void powerOnLanes(const double (&x)[4], double y, double (&out)[4]) {
  powerOnLanesOf<4>(x, y, out);
}
CALVORO_FOR_UNIT("avx512f,avx2,fma")
void powerOnLanes(const double (&x)[8], double y, double (&out)[8]) {
  powerOnLanesOf<8>(x, y, out);
}

// One bit for each lane where a candidate is not kept, from bit 0: a mask move of each unit,
// where GCC builds the same from vector types lane by lane, at a fifth of the bulk loop's time.
// Not always_inline: GCC inlines a function built for a unit only into one built for it too,
// here the loops below, and not into the templates they inline.
[[gnu::target("avx2")]] inline std::uint32_t unkeptLanes(const LaneMaskOf<4>& kept) {
  return ~static_cast<std::uint32_t>(_mm256_movemask_pd(_mm256_castsi256_pd(__m256i(kept)))) & 0xF;
}
[[gnu::target("avx512f")]] inline std::uint32_t unkeptLanes(const LaneMaskOf<8>& kept) {
  return ~static_cast<std::uint32_t>(_mm512_test_epi64_mask(__m512i(kept), __m512i(kept))) & 0xFF;
}
#endif

// The loop on N points at a time, for a loop built for a vector unit with N lanes. A run of N
// that the fluid accepts whole goes through the steps of a press together: the conversion,
// the powers and the frame. Any other run, and the last points, go through the loop above,
// which says which point is refused and what is written there.
template <std::size_t N>
[[gnu::always_inline]] inline std::size_t laneLoop(const FluidEntry& fluid, TemperatureUnit unit,
                                                   const double* v, std::size_t n,
                                                   std::span<const Column> columns,
                                                   Refusal refusal) {
  using Values = LanesOf<N>;
  using State = LaneStateOf<N>;
  constexpr std::size_t kMostColumns = 16;
  std::array<Values State::*, kMostColumns> fields{};
  bool numbersOnly = columns.size() <= kMostColumns;
  for (std::size_t c = 0; numbersOnly && c < columns.size(); ++c) {
    fields[c] = laneField<N>(columns[c].field);
    numbersOnly = fields[c] != nullptr;
  }
  if (!numbersOnly) return loop(fluid, unit, v, n, columns, refusal);

  // The rest of the points, from `start`, through the loop for one point at a time.
  const auto onePointAtATime = [&](std::size_t start, std::size_t m) {
    std::array<Column, kMostColumns> shifted{};
    for (std::size_t c = 0; c < columns.size(); ++c) {
      shifted[c] = {columns[c].field, columns[c].values + start};
    }
    return start + loop(fluid, unit, v + start, m,
                        std::span<const Column>(shifted.data(), columns.size()), refusal);
  };
  // The runs of a block go through three passes: every run's candidate powers, with a bit for
  // each lane where one is not proven; the exact decision at those lanes alone; then every
  // run's frame. Decided in the middle of the vector code, lane by lane, each lane would cost a
  // branch, and the live vector registers saved around each call.
  constexpr std::size_t kRuns = 16;
  struct Run {
    State s;
    std::uint32_t unkept;  // bit N p + i: lane i of power p, in kSettledCubes' order
  };
  static constexpr Values State::*kPowers[] = {&State::T15, &State::T25};
  static_assert(std::size(kPowers) == std::size(kSettledCubes) && std::size(kPowers) * N <= 32);
  std::array<Run, kRuns> block;
  // Where the columns are larger than a core's caches, each line they take is fetched ahead,
  // a block before it is written: about a quarter faster there. A smaller call finds its lines in
  // cache, and the fetches would only add a tenth.
  constexpr std::size_t kFetchAheadFrom = std::size_t{1} << 20;  // bytes of the columns
  const bool fetchAhead = n * columns.size() * sizeof(double) >= kFetchAheadFrom;
  std::size_t start = 0;
  while (start + N <= n) {
    std::size_t runs = 0;
    bool refused = false;  // the run after the block's last holds a point outside
    for (; runs < kRuns && start + (runs + 1) * N <= n; ++runs) {
      Run& r = block[runs];
      Values given;
      std::memcpy(&given, v + start + runs * N, sizeof given);
      r.s.T = kelvinOf(given, unit);
      if (!inside(fluid, r.s.T)) {
        refused = true;
        break;
      }
      // Every interval lies inside kFastPowersLow .. kFastPowersHigh.
      const auto kept = formCandidatesOf<ManyPoints<N>>(r.s.T, r.s.T05, r.s.T15, r.s.T2, r.s.T25);
      // The same run of the next block.
      const std::size_t ahead = start + (runs + kRuns) * N;
      if (fetchAhead && ahead + N <= n) {
        for (std::size_t c = 0; c < columns.size(); ++c)
          __builtin_prefetch(columns[c].values + ahead);
      }
      r.unkept = 0;
      for (std::size_t p = 0; p < kept.size(); ++p) r.unkept |= unkeptLanes(kept[p]) << (N * p);
    }
    for (std::size_t q = 0; q < runs; ++q) {
      State& s = block[q].s;
      for (std::uint32_t bits = block[q].unkept; bits != 0; bits &= bits - 1) {
        const auto b = static_cast<std::size_t>(std::countr_zero(bits));
        Values& lanes = s.*kPowers[b / N];
        lanes[b % N] = settleRootPower(s.T[b % N], lanes[b % N], kSettledCubes[b / N]);
      }
    }
    for (std::size_t q = 0; q < runs; ++q) {
      State& s = block[q].s;
      frame(fluid, s);
      for (std::size_t c = 0; c < columns.size(); ++c) {
        std::memcpy(columns[c].values + start + q * N, &(s.*fields[c]), sizeof(Values));
      }
    }
    start += runs * N;
    if (refused) {
      const std::size_t done = onePointAtATime(start, N);
      if (done < start + N) return done;
      start += N;
    }
  }
  return start < n ? onePointAtATime(start, n - start) : n;
}

// One loop for each row of the catalogue, each unit and each vector unit, its correlations and
// conversion inlined. The row is the template's argument itself, not an index into kRows: GCC
// folds the correlations of a named constant but not those read through the array of
// pointers, and the loop then calls each of them, at half the speed.
#define CALVORO_LOOP_BY_UNIT(body)                                             \
  switch (unit) {                                                              \
    case TemperatureUnit::Celsius:                                             \
      return body(fluid, TemperatureUnit::Celsius, v, n, columns, refusal);    \
    case TemperatureUnit::Fahrenheit:                                          \
      return body(fluid, TemperatureUnit::Fahrenheit, v, n, columns, refusal); \
    case TemperatureUnit::Rankine:                                             \
      return body(fluid, TemperatureUnit::Rankine, v, n, columns, refusal);    \
    case TemperatureUnit::Kelvin:                                              \
      break;                                                                   \
  }                                                                            \
  return body(fluid, TemperatureUnit::Kelvin, v, n, columns, refusal)

template <const FluidEntry& fluid>
std::size_t loopOf(TemperatureUnit unit, const double* v, std::size_t n,
                   std::span<const Column> columns, Refusal refusal) {
  CALVORO_LOOP_BY_UNIT(loop);
}

#if CALVORO_VECTOR_UNITS
template <const FluidEntry& fluid>
CALVORO_FOR_UNIT("avx2,fma")
std::size_t avx2LoopOf(TemperatureUnit unit, const double* v, std::size_t n,
                       std::span<const Column> columns, Refusal refusal) {
  CALVORO_LOOP_BY_UNIT(laneLoop<4>);
}

template <const FluidEntry& fluid>
CALVORO_FOR_UNIT("avx512f,avx2,fma")
std::size_t avx512LoopOf(TemperatureUnit unit, const double* v, std::size_t n,
                         std::span<const Column> columns, Refusal refusal) {
  CALVORO_LOOP_BY_UNIT(laneLoop<8>);
}
#endif

#undef CALVORO_LOOP_BY_UNIT
#undef CALVORO_FOR_UNIT

using Loop = std::size_t (*)(TemperatureUnit, const double*, std::size_t, std::span<const Column>,
                             Refusal);

template <std::size_t... row>
constexpr std::array<std::array<Loop, sizeof...(row)>, 3> loopsOf(std::index_sequence<row...>) {
#if CALVORO_VECTOR_UNITS
  return {{{loopOf<*kRows[row]>...}, {avx2LoopOf<*kRows[row]>...}, {avx512LoopOf<*kRows[row]>...}}};
#else
  // widestVectorUnits() is Portable: the other rows are never taken.
  return {{{loopOf<*kRows[row]>...}, {loopOf<*kRows[row]>...}, {loopOf<*kRows[row]>...}}};
#endif
}

// Every row has its loops, by VectorUnits, so none falls back to the generic one and its calls.
constexpr auto kLoops = loopsOf(std::make_index_sequence<std::size(kRows)>());

}  // namespace

bool accepts(const FluidEntry& fluid, double T) {
  return inside(fluid, T);
}

void evaluateProperties(const FluidEntry& fluid, CalcState& s) {
  frame(fluid, s);
}

VectorUnits widestVectorUnits() {
  // Read once: the CPU does not change under a running process.
  static const VectorUnits widest = [] {
#if CALVORO_VECTOR_UNITS
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("fma")) return VectorUnits::Portable;
    if (__builtin_cpu_supports("avx512f")) return VectorUnits::Avx512;
    if (__builtin_cpu_supports("avx2")) return VectorUnits::Avx2;
#endif
    return VectorUnits::Portable;
  }();
  return widest;
}

std::size_t evaluateManyOn(VectorUnits units, const FluidEntry& fluid, TemperatureUnit unit,
                           const double* v, std::size_t n, std::span<const Column> columns,
                           Refusal refusal) {
  // Fewer than eight points never fill AVX-512's lanes, and hardly pay for AVX2's.
  const std::size_t level = n < 8 ? 0
                                  : std::min(static_cast<std::size_t>(units),
                                             static_cast<std::size_t>(widestVectorUnits()));
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    if (kRows[i] == &fluid) return kLoops[level][i](unit, v, n, columns, refusal);
  }
  return loop(fluid, unit, v, n, columns, refusal);
}

std::size_t evaluateMany(const FluidEntry& fluid, TemperatureUnit unit, const double* v,
                         std::size_t n, std::span<const Column> columns, Refusal refusal) {
  return evaluateManyOn(widestVectorUnits(), fluid, unit, v, n, columns, refusal);
}

std::string outOfRangeMessage(std::string_view lowText, std::string_view highText) {
  // "betwen" is the message's own spelling, kept as it stands: do not correct it.
  std::string message = "Value is out of range. Should be betwen ";
  message += lowText;
  message += "K and ";
  message += highText;
  message += "K.";
  return message;
}

std::string outOfRangeMessage(const FluidEntry& fluid) {
  return outOfRangeMessage(fluid.lowText, fluid.highText);
}

void Calculation::evaluate(const FluidEntry& fluid) {
  CalcState& s = state_;
  s.lowText = fluid.lowText;
  s.highText = fluid.highText;
  if (!accepts(fluid, s.T)) {
    window_.showInformation(outOfRangeMessage(s.lowText, s.highText));
    return;
  }
  evaluateProperties(fluid, s);
  kasagutan();
}

}  // namespace calvoro
