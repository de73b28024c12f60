#pragma once

// The threads a large array is computed on, and the computation in chunks on them, which
// Ctrl-C stops within milliseconds.

#include <array>
#include <atomic>
#include <cstddef>

#include "calc/evaluate.h"
#include "calc/fluids.h"
#include "calc/properties.h"
#include "units/output_units.h"

namespace calvoro::module {

// The threads a call may use: the CPUs this process may run on, unless CALVORO_NUM_THREADS or
// set_num_threads says otherwise. The pool is started at the first array that needs it, and
// again when the count changes.
extern std::atomic<std::size_t> wantedThreads;
std::size_t usableCpus();
// For pthread_atfork: a child of fork forgets the pool, and starts its own when it needs one.
void forgetPoolInChild();

// evaluateMany over the n points in chunks on the pool, each chunk converted to the output
// units; the first refused point's index, or n. Each point's values are those of a call for
// it alone, so the result is the same for any number of threads. With `givenT`, T is the
// temperature as given, not converted. Where `hidden` (a flag a point, or null) marks a point,
// it is neither computed nor refused, and its values are NaN but for a given T. A null column
// of `out` was not asked for, and is not written; T's never is. Called without the GIL, which
// it takes only to let Python's handler of Ctrl-C raise.
std::size_t evaluateChunked(const FluidEntry& fluid, TemperatureUnit unit, const double* v,
                            std::size_t n, const std::array<double*, kQuantities>& out,
                            Refusal refusal, const OutputUnits& units, bool givenT,
                            const bool* hidden = nullptr);

}  // namespace calvoro::module
