/*
 * Splits the case indices into chunks, runs them on the calling thread or through the pool, and
 * reports a failure or a stop as one exception at the end. The chunks share one ChunkRun, whose
 * given_up_ flag makes the others quit before their next case. RunChunk lets no exception escape,
 * so ThrowIfGivenUp has to follow the join.
 */
#include "commands/case_chunks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>

#include "base/real.h"
#include "engine/call_limits.h"
#include "engine/compute_pool.h"
#include "engine/stop_request.h"

namespace integrale {

namespace {

class ChunkRun {
 public:
  ChunkRun(std::size_t count, CaseTask task, void* context)
      : count_(count), task_(task), context_(context) {}

  // Rounds up: 64 cases make one chunk, 65 make two, and 0 make none, which RunCasesInChunks
  // passes through an empty RunChunk(0).
  std::size_t Chunks() const { return (count_ + kCasesPerChunk - 1) / kCasesPerChunk; }
  StopRequest* Stop() const { return stop_; }

  void RunChunk(std::size_t chunk) noexcept {
    const std::size_t begin = chunk * kCasesPerChunk;
    const std::size_t end = std::min(begin + kCasesPerChunk, count_);
    try {
      for (std::size_t i = begin; i < end && !given_up_.load(); ++i) {
        if (stop_ != nullptr) {
          stop_->ThrowIfRequested();
        }
        task_(context_, i);
      }
    } catch (const Stopped&) {
      ResetFloatEnvironment();
      given_up_.store(true);
    } catch (...) {
      ResetFloatEnvironment();
      const std::lock_guard lock(mutex_);
      // The first exception stored wins; later ones from other chunks are dropped.
      if (!failure_) {
        failure_ = std::current_exception();
      }
      given_up_.store(true);
    }
  }

  // A slice of the pool's block: one chunk, each of its cases on the thread that runs it.
  static void ChunkSlice(void* context, std::size_t chunk) noexcept {
    auto& run = *static_cast<ChunkRun*>(context);
    const ScopedCallLimits alone({run.stop_, 1u});
    run.RunChunk(chunk);
  }

  void ThrowIfGivenUp() const {
    // A stored failure outranks a stop. The read takes no lock, so every chunk must have finished.
    if (failure_) {
      std::rethrow_exception(failure_);
    }
    if (given_up_.load()) {
      throw Stopped();
    }
  }

 private:
  std::size_t count_;
  CaseTask task_;
  void* context_;
  StopRequest* stop_ = CurrentCallLimits().stop;
  std::atomic<bool> given_up_{false};
  std::mutex mutex_;
  std::exception_ptr failure_;
};

}  // namespace

void RunCasesInChunks(std::size_t count, CaseTask task, void* context) {
  ChunkRun run(count, task, context);
  if (run.Chunks() <= 1) {
    run.RunChunk(0);
  } else {
    ComputePool& pool = ComputePool::OfProcess();
    ComputePool::Handout(pool, run.Chunks(), &ChunkRun::ChunkSlice, &run, HelpersOfCall(pool))
        .Join(run.Stop());
  }
  ResetFloatEnvironment();
  run.ThrowIfGivenUp();
}

}  // namespace integrale
