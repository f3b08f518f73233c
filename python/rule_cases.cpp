#include "python/rule_cases.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <variant>

#include "commands/error_box_text.h"
#include "engine/compute_pool.h"
#include "engine/integrand_choices.h"
#include "engine/integrand_rules.h"
#include "engine/node_sums.h"
#include "engine/quadrature.h"
#include "engine/stop_request.h"

namespace integrale {

namespace {

constexpr std::size_t kNoFailure = std::numeric_limits<std::size_t>::max();
// Cases handed to a core at once: few enough that the cores finish together, many enough that
// the hand-out costs nothing beside the rules.
constexpr std::size_t kCasesPerChunk = 64;

struct RuleValues {
  Real closed = 0;
  Real open = 0;
  Real interpolated = 0;
};

template <class Kernel>
RuleValues RulesOf(Real a, Real b, std::int32_t n, const Kernel& kernel, RuleSet wanted,
                   const NodeSchedule& schedule) {
  const auto no_effect = [] {};
  RuleValues v;
  if (wanted != RuleSet::Open) {
    v.closed = ClosedTrapezoidOf(a, b, n, kernel, no_effect, schedule);
  }
  if (wanted != RuleSet::Closed) {
    v.open = OpenMidpointOf(a, b, n, kernel, no_effect, schedule);
  }
  if (wanted == RuleSet::Interpolated || wanted == RuleSet::All) {
    v.interpolated = InterpolatedValue(v.closed, v.open);
  }
  return v;
}

RuleValues RulesOfCase(const RuleCases& cases, std::size_t i, RuleSet wanted,
                       const NodeSchedule& schedule) {
  const CaseKernel kernel =
      KernelOf(cases.choice[i], cases.exponent[i], cases.expression, cases.function);
  return std::visit(
      [&](const auto& k) {
        return RulesOf(cases.lower[i], cases.upper[i], cases.steps[i], k, wanted, schedule);
      },
      kernel);
}

// Inside the catch block of a failed case: every kind of error is the case's failure, none
// leaves the pool's slice.
RuleFailure CurrentFailure(std::size_t index) {
  const WindowError error = CurrentWindowError();
  return {index, error.error_class, ErrorBoxText(error.message)};
}

class CaseRun {
 public:
  CaseRun(const RuleCases& cases, RuleSet wanted, RuleOutputs outputs, bool stop_at_first)
      : cases_(cases), wanted_(wanted), outputs_(outputs), stop_at_first_(stop_at_first) {}

  // The caller's request to stop, asked before each case and inside a long one.
  StopRequest* Stop() const { return stop_; }
  bool WasStopped() const { return stopped_.load(); }

  std::size_t Chunks() const { return (cases_.size() + kCasesPerChunk - 1) / kCasesPerChunk; }

  // Runs chunk number `chunk` of the cases, unless a failure before it makes it needless.
  void RunChunk(std::size_t chunk, const NodeSchedule& schedule) {
    const std::size_t begin = chunk * kCasesPerChunk;
    if (stop_at_first_ && begin > first_failure_.load()) {
      return;
    }
    const std::size_t end = std::min(begin + kCasesPerChunk, cases_.size());
    for (std::size_t i = begin; i < end; ++i) {
      if (stop_ != nullptr && stop_->Requested()) {
        stopped_.store(true);
        return;
      }
      RunOne(i, schedule);
    }
  }

  // A slice of the pool's block: one chunk, its rules on the thread that runs it.
  static void ChunkSlice(void* context, std::size_t chunk) noexcept {
    auto& run = *static_cast<CaseRun*>(context);
    NodeSchedule alone;
    alone.helpers = 0;
    alone.stop = run.stop_;
    run.RunChunk(chunk, alone);
  }

  std::vector<RuleFailure> TakeFailures() {
    std::sort(failures_.begin(), failures_.end(),
              [](const RuleFailure& x, const RuleFailure& y) { return x.index < y.index; });
    return std::move(failures_);
  }

 private:
  void RunOne(std::size_t i, const NodeSchedule& schedule) {
    RuleValues v;
    try {
      v = RulesOfCase(cases_, i, wanted_, schedule);
    } catch (const Stopped&) {
      ResetFloatEnvironment();
      stopped_.store(true);
      return;
    } catch (...) {
      RuleFailure failure = CurrentFailure(i);
      ResetFloatEnvironment();
      constexpr Real nan = std::numeric_limits<Real>::quiet_NaN();
      v = {nan, nan, nan};
      std::size_t first = first_failure_.load();
      while (i < first && !first_failure_.compare_exchange_weak(first, i)) {
      }
      const std::lock_guard lock(mutex_);
      failures_.push_back(std::move(failure));
    }
    outputs_.closed[i] = v.closed;
    outputs_.open[i] = v.open;
    outputs_.interpolated[i] = v.interpolated;
  }

  const RuleCases& cases_;
  RuleSet wanted_;
  RuleOutputs outputs_;
  bool stop_at_first_;
  StopRequest* stop_ = CurrentCallLimits().stop;
  std::atomic<bool> stopped_{false};
  std::atomic<std::size_t> next_{0};
  std::atomic<std::size_t> first_failure_{kNoFailure};
  std::mutex mutex_;
  std::vector<RuleFailure> failures_;
};

}  // namespace

std::vector<RuleFailure> RunRuleCases(const RuleCases& cases, RuleSet wanted, RuleOutputs outputs,
                                      bool stop_at_first_failure, unsigned threads) {
  CaseRun run(cases, wanted, outputs, stop_at_first_failure);
  ComputePool& pool = ComputePool::OfProcess();
  // The caller's count narrows the process's budget for this call, never widens it.
  const unsigned helpers = std::min(threads == 0 ? pool.Threads() : threads, pool.Threads()) - 1;
  if (run.Chunks() <= 1) {
    // Few cases: each takes the helpers inside its own rules.
    run.RunChunk(0, NodeSchedule{.helpers = helpers});
  } else {
    // Many: the pool shares the chunks, each case on one core.
    ComputePool::Handout(pool, run.Chunks(), &CaseRun::ChunkSlice, &run, helpers).Join(run.Stop());
  }
  ResetFloatEnvironment();
  if (run.WasStopped()) {
    throw Stopped();
  }
  return run.TakeFailures();
}

}  // namespace integrale
