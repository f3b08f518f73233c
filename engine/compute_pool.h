// The compute threads of the process: one pool, started on first use and kept for the life of
// the process, shared by every rule call and every batch case, so that the process never runs
// more threads of computation than the cores it may run on. A thread that hands out work takes
// part in it and counts as one of them; a pool thread takes work only while the count is below
// the cores.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace integrale {

class ComputePool {
 public:
  // A slice task: fills in slice number `slice` of a block. Never throws.
  using SliceTask = void (*)(const void* context, std::size_t slice) noexcept;

  // The pool of the process, with one thread for each core this process may run on.
  static ComputePool& OfProcess();
  // The cores of the process's affinity mask (which a container or taskset narrows), at least 1.
  static unsigned CoresOfThisProcess() noexcept;

  // A pool of its own, for tests: `threads` threads and as many threads of computation at once.
  explicit ComputePool(unsigned threads);
  ~ComputePool();
  ComputePool(const ComputePool&) = delete;
  ComputePool& operator=(const ComputePool&) = delete;

  unsigned Threads() const noexcept { return budget_; }

  // Runs task(context, i) for every i below slices, on this thread and on the pool threads the
  // budget leaves free, each in this thread's floating-point control setting; returns when all
  // are done. Starts no thread. A thread from outside the pool first waits until the budget
  // has room for it; a job of the pool is counted already.
  void Run(std::size_t slices, SliceTask task, const void* context) noexcept;

  // Queues a job for a pool thread, which runs it from a clean floating-point environment; the
  // future is ready when it has ended and carries what it threw.
  std::future<void> Submit(std::function<void()> job);

 private:
  struct Block {
    SliceTask task;
    const void* context;
    std::size_t slices;
    std::uint16_t control_word;
    std::uint32_t mxcsr;
    std::atomic<std::size_t> next{0};
    unsigned helpers = 0;  // pool threads inside it, under mutex_
  };

  void Serve() noexcept;
  Block* BlockWithSlicesLeft();
  static void WorkOnSlices(Block& block) noexcept;

  unsigned budget_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable block_done_;
  std::vector<Block*> blocks_;
  std::deque<std::packaged_task<void()>> jobs_;
  unsigned computing_ = 0;  // threads of computation now: pool threads at work, callers of Run
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace integrale
