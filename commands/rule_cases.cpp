/*
 * Runs the closed and open rules and their interpolation over arrays of numeric cases, in
 * parallel. RunRuleCases hands one RuleRun to the chunk runner; each call of it computes one case,
 * stores the values under that index and records an error if there was one. The failures are put
 * in array order once the run is over.
 */
#include "commands/rule_cases.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <utility>
#include <variant>

#include "commands/case_chunks.h"
#include "engine/integrand_rules.h"
#include "engine/quadrature.h"

namespace integrale {

namespace {

// Above every case index, so nothing is skipped before a first failure.
constexpr std::size_t kNoFailure = std::numeric_limits<std::size_t>::max();

struct RuleValues {
  Real closed = 0;
  Real open = 0;
  Real interpolated = 0;
};

template <class Kernel>
RuleValues RulesOf(Real a, Real b, std::int32_t n, const Kernel& kernel, RuleSet wanted,
                   NodePlacement nodes) {
  const auto no_effect = [] {};
  RuleValues v;
  if (wanted != RuleSet::Open) {
    v.closed = ClosedRuleOf(nodes, a, b, n, kernel, no_effect);
  }
  if (wanted != RuleSet::Closed) {
    v.open = OpenRuleOf(nodes, a, b, n, kernel, no_effect);
  }
  // Both of these sets passed the two tests above, so closed and open are already computed.
  if (wanted == RuleSet::Interpolated || wanted == RuleSet::All) {
    v.interpolated = InterpolatedValue(v.closed, v.open);
  }
  return v;
}

// The kernel of case i. The call's integrand gives every case the same kernel, without a copy of
// what it holds.
CaseKernel KernelOfCase(const RuleCases& cases, std::size_t i) {
  return cases.integrand ? cases.integrand->Kernel()
                         : CaseIntegrand::OfChoice(cases.choice[i], cases.exponent[i]).Kernel();
}

class RuleRun {
 public:
  RuleRun(const RuleCases& cases, RuleSet wanted, RuleOutputs outputs, bool stop_at_first)
      : cases_(cases), wanted_(wanted), outputs_(outputs), stop_at_first_(stop_at_first) {}

  void operator()(std::size_t i) {
    // Only cases beyond the earliest known failure are skipped: after a failure at 7, case 9 is
    // passed over but case 3 still runs and may become the first.
    if (stop_at_first_ && i > first_failure_.load()) {
      return;
    }
    RuleValues v;
    std::optional<CaseError> error = CatchCaseError([this, i, &v](NodeNote& /*note*/) {
      v = std::visit(
          [&](const auto& k) {
            return RulesOf(cases_.lower[i], cases_.upper[i], cases_.steps[i], k, wanted_,
                           cases_.nodes);
          },
          KernelOfCase(cases_, i));
    });
    if (error) {
      constexpr Real nan = std::numeric_limits<Real>::quiet_NaN();
      v = {nan, nan, nan};
      std::size_t first = first_failure_.load();
      // Keeps the minimum without a lock: a failed exchange reloads first, and the loop ends once
      // this index or a smaller one is stored. With 7 stored, 3 replaces it and 9 leaves it.
      while (i < first && !first_failure_.compare_exchange_weak(first, i)) {
      }
      const std::lock_guard lock(mutex_);
      failures_.push_back({i, std::move(*error)});
    }
    // All three spans are written whatever was wanted; a rule that was not run gives 0.
    outputs_.closed[i] = v.closed;
    outputs_.open[i] = v.open;
    outputs_.interpolated[i] = v.interpolated;
  }

  std::vector<RuleFailure> TakeFailures() {
    // Threads append as their cases end, so the order varies until this sort.
    std::sort(failures_.begin(), failures_.end(),
              [](const RuleFailure& x, const RuleFailure& y) { return x.index < y.index; });
    return std::move(failures_);
  }

 private:
  const RuleCases& cases_;
  RuleSet wanted_;
  RuleOutputs outputs_;
  bool stop_at_first_;
  std::atomic<std::size_t> first_failure_{kNoFailure};
  std::mutex mutex_;
  std::vector<RuleFailure> failures_;
};

}  // namespace

std::vector<RuleFailure> RunRuleCases(const RuleCases& cases, RuleSet wanted, RuleOutputs outputs,
                                      bool stop_at_first_failure) {
  RuleRun run(cases, wanted, outputs, stop_at_first_failure);
  RunCasesInChunks(cases.size(), run);
  return run.TakeFailures();
}

}  // namespace integrale
