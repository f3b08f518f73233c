// The three rules on numbers, case by case over flat arrays, for the Python module: the same
// kernels, nodes and operations as the window's Calculate, so every value is bit for bit the
// window's, and the cases shared among the cores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/real.h"
#include "commands/case_integrand.h"
#include "commands/window_error.h"

namespace integrale {

// Which rules a call wants. T is run before M, and S needs both.
enum class RuleSet { Closed, Open, Interpolated, All };

// The inputs of n cases, one array element each; choice is 1 to 5 (the window's clamp applied).
// A function or an expression, when given, is the integrand of every case in place of the
// choice and the exponent (commands/case_integrand.h); the caller runs a function that must
// stay on its thread with a thread count of 1.
struct RuleCases {
  std::span<const std::int32_t> choice;
  std::span<const std::int32_t> exponent;
  std::span<const Real> lower;
  std::span<const Real> upper;
  std::span<const std::int32_t> steps;
  const CaseExpression* expression = nullptr;
  const BlockIntegrand* function = nullptr;
  std::size_t size() const { return choice.size(); }
};

// A case that failed: its index, and the error the window would show for it, its class and the
// error box's text.
struct RuleFailure {
  std::size_t index = 0;
  ErrorClass error_class = ErrorClass::Exception;
  std::string error;
};

// The values wanted are written to the outputs (each of size cases.size()); a failing case
// leaves NaN in all three. With stop_at_first_failure, cases after the first failure in array
// order may be skipped (left NaN, not reported). Failures come back in array order. The cases
// run on at most `threads` threads at once, this one included (0: the process's budget); the
// process's pool and its budget (engine/thread_budget.h) bound it, a larger count gets no more.
// A stop request of this thread's call limits (engine/stop_request.h) is asked before each case
// and inside long ones; once it holds, the cases not yet done are given up and Stopped thrown.
struct RuleOutputs {
  std::span<Real> closed;
  std::span<Real> open;
  std::span<Real> interpolated;
};
std::vector<RuleFailure> RunRuleCases(const RuleCases& cases, RuleSet wanted, RuleOutputs outputs,
                                      bool stop_at_first_failure, unsigned threads = 0);

}  // namespace integrale
