#include "python/pool.h"

#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "python/module.h"
#include "python/thread_pool.h"

namespace calvoro::module {

std::atomic<std::size_t> wantedThreads{1};

namespace {

std::mutex poolMutex;
std::shared_ptr<ThreadPool> pool;

}  // namespace

std::size_t usableCpus() {
  cpu_set_t cpus;
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
    return std::max(1, CPU_COUNT(&cpus));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

std::shared_ptr<ThreadPool> currentPool() {
  std::lock_guard lock(poolMutex);
  const std::size_t wanted = wantedThreads.load();
  if (!pool || pool->size() != wanted) pool = std::make_shared<ThreadPool>(wanted);
  return pool;
}

}  // namespace

// A child of fork has none of the parent's threads: it forgets the pool, whose mutexes another
// thread may have held, and starts its own when it needs one.
void forgetPoolInChild() {
  new (&poolMutex) std::mutex;
  new (&pool) std::shared_ptr<ThreadPool>;
}

namespace {

// Fewer points than this in a chunk cost more to hand to a thread than to compute.
constexpr std::size_t kPointsPerChunk = 1 << 16;
// More than this, about ten milliseconds of one thread, and Ctrl-C would wait for the chunk.
constexpr std::size_t kMostPointsPerChunk = 1 << 20;

// Ctrl-C during a call of many chunks on the main thread. Python's own handler still runs, so
// KeyboardInterrupt is raised as always; this flag tells the chunks still to come that the
// call is given up.
std::atomic<bool> interruptRequested{false};
struct sigaction pythonsHandler {};

extern "C" void onInterrupt(int signal, siginfo_t* info, void* context) {
  interruptRequested.store(true, std::memory_order_relaxed);
  if ((pythonsHandler.sa_flags & SA_SIGINFO) != 0) {
    pythonsHandler.sa_sigaction(signal, info, context);
  } else {
    pythonsHandler.sa_handler(signal);
  }
}

// Watches for SIGINT for its lifetime, where Python handles it: on the main thread (the only
// one Python raises KeyboardInterrupt in), with a handler of Python's, not the default's or
// none. Installed and restored around one computation, which no Python code runs during on
// this thread.
class InterruptWatch {
 public:
  InterruptWatch() {
    if (syscall(SYS_gettid) != getpid()) return;
    struct sigaction current {};
    if (sigaction(SIGINT, nullptr, &current) != 0) return;
    if ((current.sa_flags & SA_SIGINFO) == 0 &&
        (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN)) {
      return;
    }
    pythonsHandler = current;
    interruptRequested.store(false, std::memory_order_relaxed);
    struct sigaction ours = current;
    ours.sa_flags |= SA_SIGINFO;
    ours.sa_sigaction = onInterrupt;
    watching_ = sigaction(SIGINT, &ours, nullptr) == 0;
  }
  ~InterruptWatch() {
    if (watching_) sigaction(SIGINT, &pythonsHandler, nullptr);
  }
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  bool interrupted() const {
    return watching_ && interruptRequested.load(std::memory_order_relaxed);
  }
  // Python's handler ran and raised nothing (a handler of the program's own): go on.
  void resume() { interruptRequested.store(false, std::memory_order_relaxed); }

 private:
  bool watching_ = false;
};

// The columns of `out` from `first` on that are written: those of the quantities asked for.
struct WrittenColumns {
  std::array<Column, kQuantities> columns;
  std::size_t count = 0;
  std::span<const Column> span() const { return {columns.data(), count}; }
};

WrittenColumns writtenColumns(const std::array<double*, kQuantities>& out, std::size_t first) {
  const auto all = quantityColumns(out);
  WrittenColumns written;
  for (std::size_t i = first; i < kQuantities; ++i) {
    if (out[i] != nullptr) written.columns[written.count++] = all[i];
  }
  return written;
}

// evaluateMany over each run of the n points that `hidden` does not mark, as if each run were
// the whole array, and NaN in every column at the points it marks; the first refused point's
// index, or n. The columns from `firstComputed` on are written.
std::size_t evaluateRuns(const FluidEntry& fluid, TemperatureUnit unit, const double* v,
                         const bool* hidden, std::size_t n,
                         const std::array<double*, kQuantities>& out, std::size_t firstComputed,
                         Refusal refusal) {
  for (std::size_t first = 0; first < n;) {
    if (hidden[first]) {
      for (double* column : out) {
        if (column != nullptr) column[first] = std::numeric_limits<double>::quiet_NaN();
      }
      ++first;
      continue;
    }
    std::size_t end = first;
    while (end < n && !hidden[end]) ++end;
    std::array<double*, kQuantities> run{};
    for (std::size_t i = 0; i < kQuantities; ++i) run[i] = out[i] ? out[i] + first : nullptr;
    const std::size_t got = evaluateMany(fluid, unit, v + first, end - first,
                                         writtenColumns(run, firstComputed).span(), refusal);
    if (got < end - first) return first + got;
    first = end;
  }
  return n;
}

// Every chunk on the pool, until all have run: after a Ctrl-C whose handler raised nothing,
// those that had not started run then.
void runOnPool(std::size_t chunks, const std::function<void(std::size_t)>& chunk,
               const std::vector<unsigned char>& ran, InterruptWatch& watch) {
  std::vector<std::size_t> todo(chunks);
  for (std::size_t c = 0; c < chunks; ++c) todo[c] = c;
  for (;;) {
    currentPool()->run(todo.size(), [&](std::size_t k) { chunk(todo[k]); });
    if (!watch.interrupted()) return;
    {
      // Python's handler has run: the exception it set, KeyboardInterrupt, ends the call.
      py::gil_scoped_acquire held;
      if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    }
    watch.resume();
    std::erase_if(todo, [&](std::size_t c) { return ran[c] != 0; });
  }
}

}  // namespace

// In kelvin the loop's T is the given value itself; in another unit each chunk copies it
// while the loop writes only the properties.
std::size_t evaluateChunked(const FluidEntry& fluid, TemperatureUnit unit, const double* v,
                            std::size_t n, const std::array<double*, kQuantities>& out,
                            Refusal refusal, const OutputUnits& units, bool givenT,
                            const bool* hidden) {
  if (n == 0) return 0;
  const std::size_t threads = wantedThreads.load();
  const std::size_t per =
      std::min(kMostPointsPerChunk,
               std::max(kPointsPerChunk, (n + threads - 1) / std::max<std::size_t>(threads, 1)));
  const std::size_t chunks = (n + per - 1) / per;
  std::vector<std::size_t> done(chunks);
  std::vector<unsigned char> ran(chunks);
  std::optional<InterruptWatch> watch;
  if (chunks > 1) watch.emplace();
  // A hidden point's T is NaN from the runs: a given T is copied over the whole chunk.
  const bool copyT = givenT && (unit != TemperatureUnit::Kelvin || hidden != nullptr);
  const std::size_t firstComputed = copyT ? 1 : 0;
  const std::size_t firstConverted = givenT ? 1 : 0;
  const std::function<void(std::size_t)> chunk = [&](std::size_t c) {
    if (watch && watch->interrupted()) return;
    ran[c] = 1;
    const std::size_t first = c * per, count = std::min(per, n - first);
    std::array<double*, kQuantities> columns{};
    for (std::size_t i = 0; i < kQuantities; ++i) columns[i] = out[i] ? out[i] + first : nullptr;
    if (hidden != nullptr) {
      done[c] = evaluateRuns(fluid, unit, v + first, hidden + first, count, columns, firstComputed,
                             refusal);
    } else {
      done[c] = evaluateMany(fluid, unit, v + first, count,
                             writtenColumns(columns, firstComputed).span(), refusal);
    }
    if (done[c] == count) {
      for (std::size_t i = firstConverted; i < kQuantities; ++i) {
        if (columns[i] != nullptr) units.convert(i, columns[i], count);
      }
      if (copyT) std::copy(v + first, v + first + count, columns[0]);
    }
  };
  if (chunks <= 1) {
    chunk(0);
  } else {
    runOnPool(chunks, chunk, ran, *watch);
  }
  for (std::size_t c = 0; c < chunks; ++c) {
    if (done[c] < std::min(per, n - c * per)) return c * per + done[c];
  }
  return n;
}

}  // namespace calvoro::module
