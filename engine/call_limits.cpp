/*
 * Keeps one set of limits per thread; nested scopes must end in reverse order to restore it.
 */
#include "engine/call_limits.h"

#include <algorithm>

#include "engine/compute_pool.h"

namespace integrale {

namespace {

thread_local CallLimits current_limits;

}  // namespace

const CallLimits& CurrentCallLimits() noexcept {
  return current_limits;
}

ScopedCallLimits::ScopedCallLimits(const CallLimits& limits) noexcept : earlier_(current_limits) {
  current_limits = limits;
}

ScopedCallLimits::~ScopedCallLimits() {
  current_limits = earlier_;
}

unsigned HelpersOfCall(const ComputePool& pool) noexcept {
  const unsigned budget = pool.Threads();
  // The lower bound keeps the subtraction from wrapping: with a budget of 4, a count of 0 gives 0
  // helpers and 9 gives 3.
  return std::clamp(current_limits.threads.value_or(budget), 1u, budget) - 1;
}

}  // namespace integrale
