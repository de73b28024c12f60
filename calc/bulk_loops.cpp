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
#include <span>
#include <utility>

#include "calc/evaluate.h"
#include "calc/fluid_rows.h"
#include "calc/frame.h"
#include "calc/rounded.h"
#include "calc/rounded_steps.h"

namespace calvoro {

using rows::kRows;

namespace {

[[gnu::always_inline]] inline std::size_t loop(const FluidEntry& fluid, TemperatureUnit unit,
                                               const double* v, std::size_t n,
                                               std::span<const Column> columns, Refusal refusal) {
  // A block of records at a time: first every point's powers, then every point's frame, whose
  // divisions then overlap from one point to the next instead of waiting on each other. Each record
  // goes through the same steps as a single press.
  // On the stack, so that nothing of a call outlives it on its thread.
  constexpr std::size_t kBlock = 64;
  std::array<Numbers, kBlock> block;
  std::array<bool, kBlock> accepted;
  for (std::size_t start = 0; start < n; start += kBlock) {
    const std::size_t m = std::min(kBlock, n - start);
    for (std::size_t j = 0; j < m; ++j) {
      Numbers& s = block[j];
      s[Field::T] = toKelvin(v[start + j], unit);
      accepted[j] = inside(fluid, s[Field::T]);
      if (accepted[j]) {
        formPowers(s);
      } else if (refusal == Refusal::Stop) {
        return start + j;
      }
    }
    for (std::size_t j = 0; j < m; ++j) {
      Numbers& s = block[j];
      if (accepted[j]) {
        frame(fluid, s);
      } else {
        for (const PropertyRow& p : kProperties)
          s[p.field] = std::numeric_limits<double>::quiet_NaN();
      }
    }
    for (const Column& c : columns) {
      for (std::size_t j = 0; j < m; ++j) c.values[start + j] = block[j][c.field];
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
  // Every field of the record is in the lanes too, so that every column can be written from
  // them; more columns than fields name one twice, and take the loop for one point.
  constexpr std::size_t kMostColumns = kFields;
  static_assert(kQuantities <= kMostColumns, "T and every property fit the lanes' columns");
  if (columns.size() > kMostColumns) return loop(fluid, unit, v, n, columns, refusal);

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
  static constexpr Field kPowers[] = {Field::T15, Field::T25};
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
      Values& T = r.s[Field::T];
      T = kelvinOf(given, unit);
      if (!inside(fluid, T)) {
        refused = true;
        break;
      }
      // Every interval lies inside kFastPowersLow .. kFastPowersHigh.
      const auto kept = formCandidatesOf<ManyPoints<N>>(T, r.s[Field::T05], r.s[Field::T15],
                                                        r.s[Field::T2], r.s[Field::T25]);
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
        Values& lanes = s[kPowers[b / N]];
        lanes[b % N] = settleRootPower(s[Field::T][b % N], lanes[b % N], kSettledCubes[b / N]);
      }
    }
    for (std::size_t q = 0; q < runs; ++q) {
      State& s = block[q].s;
      frame(fluid, s);
      for (std::size_t c = 0; c < columns.size(); ++c) {
        std::memcpy(columns[c].values + start + q * N, &s[columns[c].field], sizeof(Values));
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

#if CALVORO_VECTOR_UNITS
namespace {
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
}  // namespace

// x^y on the lanes, built for each vector unit: see calc/frame.h.
CALVORO_FOR_UNIT("avx2,fma") void powerOnLanes(const double (&x)[4], double y, double (&out)[4]) {
  powerOnLanesOf<4>(x, y, out);
}
CALVORO_FOR_UNIT("avx512f,avx2,fma")
void powerOnLanes(const double (&x)[8], double y, double (&out)[8]) {
  powerOnLanesOf<8>(x, y, out);
}

#endif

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

}  // namespace calvoro

#undef CALVORO_FOR_UNIT
