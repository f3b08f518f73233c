#include "python/field_cases.h"

#include <algorithm>
#include <atomic>

#include "engine/compute_pool.h"
#include "engine/stop_request.h"

namespace integrale {

namespace {

// Rows handed to a core at once: a row is a few microseconds of work at the least, so that the
// hand-out costs nothing beside it, and the cores still finish together.
constexpr std::size_t kRowsPerChunk = 64;

class FieldRun {
 public:
  FieldRun(const FieldColumns& cases, std::vector<CaseAnswer>& answers)
      : cases_(cases), answers_(answers) {}

  std::size_t Chunks() const { return (cases_.size() + kRowsPerChunk - 1) / kRowsPerChunk; }
  StopRequest* Stop() const { return stop_; }
  bool WasStopped() const { return stopped_.load(); }

  void RunChunk(std::size_t chunk) {
    const std::size_t begin = chunk * kRowsPerChunk;
    const std::size_t end = std::min(begin + kRowsPerChunk, cases_.size());
    try {
      for (std::size_t i = begin; i < end; ++i) {
        if (stop_ != nullptr) {
          stop_->ThrowIfRequested();
        }
        answers_[i] = RunCase({cases_.choice[i], cases_.exponent[i], cases_.lower[i],
                               cases_.upper[i], cases_.steps[i],
                               cases_.expression.empty() ? std::nullopt : cases_.expression[i]});
      }
    } catch (const Stopped&) {
      stopped_.store(true);
    } catch (...) {
      // RunCase answers every error of a case; what is left is the memory for the texts.
      stopped_.store(true);
      failed_.store(true);
    }
  }

  bool Failed() const { return failed_.load(); }

  // A slice of the pool's block: one chunk, each of its cases on the thread that runs it.
  static void ChunkSlice(void* context, std::size_t chunk) noexcept {
    auto& run = *static_cast<FieldRun*>(context);
    const ScopedCallLimits alone({run.stop_, 1u});
    run.RunChunk(chunk);
  }

 private:
  const FieldColumns& cases_;
  std::vector<CaseAnswer>& answers_;
  StopRequest* stop_ = CurrentCallLimits().stop;
  std::atomic<bool> stopped_{false};
  std::atomic<bool> failed_{false};
};

}  // namespace

std::vector<CaseAnswer> RunFieldCases(const FieldColumns& cases, unsigned threads) {
  std::vector<CaseAnswer> answers(cases.size());
  FieldRun run(cases, answers);
  ComputePool& pool = ComputePool::OfProcess();
  const unsigned budget = pool.Threads();
  const unsigned helpers = std::min(threads == 0 ? budget : threads, budget) - 1;
  if (run.Chunks() <= 1) {
    run.RunChunk(0);
  } else {
    ComputePool::Handout(pool, run.Chunks(), &FieldRun::ChunkSlice, &run, helpers).Join(run.Stop());
  }
  ResetFloatEnvironment();
  if (run.Failed()) {
    throw std::bad_alloc();
  }
  if (run.WasStopped()) {
    throw Stopped();
  }
  return answers;
}

}  // namespace integrale
