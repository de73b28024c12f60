#pragma once

// The module's workers for large arrays: started once, kept, and given one job at a time, in
// which the calling thread works too. Each job is a number of chunks that any thread may take
// in any order; a chunk's result depends on its points alone, so the results do not depend on
// the number of threads.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace calvoro {

class ThreadPool {
 public:
  // `threads` counts the caller: a pool of 1 starts no thread.
  explicit ThreadPool(std::size_t threads) {
    for (std::size_t i = 1; i < threads; ++i) workers_.emplace_back([this] { work(); });
  }
  ~ThreadPool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  std::size_t size() const { return workers_.size() + 1; }

  // body(0), ..., body(chunks - 1), each once, on the workers and the caller; returns when all
  // have returned. While another caller's job holds the pool, this one runs on its caller.
  void run(std::size_t chunks, const std::function<void(std::size_t)>& body) {
    std::unique_lock job(jobMutex_, std::try_to_lock);
    if (!job || workers_.empty() || chunks <= 1) {
      for (std::size_t i = 0; i < chunks; ++i) body(i);
      return;
    }
    {
      std::lock_guard lock(mutex_);
      body_ = &body;
      chunks_ = chunks;
      next_ = 0;
      busy_ = workers_.size();
      ++generation_;
    }
    wake_.notify_all();
    for (std::size_t i; (i = next_.fetch_add(1)) < chunks;) body(i);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    body_ = nullptr;
  }

 private:
  void work() {
    std::uint64_t seen = 0;
    for (;;) {
      const std::function<void(std::size_t)>* body = nullptr;
      std::size_t chunks = 0;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
        body = body_;
        chunks = chunks_;
      }
      for (std::size_t i; (i = next_.fetch_add(1)) < chunks;) (*body)(i);
      std::lock_guard lock(mutex_);
      if (--busy_ == 0) done_.notify_one();
    }
  }

  std::mutex jobMutex_;  // held by the caller whose job the workers run
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(std::size_t)>* body_ = nullptr;
  std::size_t chunks_ = 0;
  std::atomic<std::size_t> next_{0};
  std::size_t busy_ = 0;  // workers that have not yet finished the current job
  std::uint64_t generation_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace calvoro
