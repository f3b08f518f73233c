// The three rules on numbers, case by case over flat arrays: the same kernels, nodes and
// operations as the window's Calculate, so every value is bit for bit the window's, and the
// cases shared among the cores (commands/case_chunks.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/real.h"
#include "commands/case_error.h"
#include "commands/case_integrand.h"

namespace integrale {

// Which rules a call wants. T is run before M, and S needs both.
enum class RuleSet { Closed, Open, Interpolated, All };

// The inputs of n cases, one array element each. The integrand of every case is the call's one
// integrand when it has one, else case i's choice (1 to 5, the window's clamp applied) with its
// exponent; the spans of the choice and the exponent are read only then. A function that must
// stay on its caller's thread runs within call limits of one thread.
struct RuleCases {
  std::optional<CaseIntegrand> integrand;
  std::span<const std::int32_t> choice;
  std::span<const std::int32_t> exponent;
  std::span<const Real> lower;
  std::span<const Real> upper;
  std::span<const std::int32_t> steps;
  NodePlacement nodes = NodePlacement::kWalk;
  std::size_t size() const { return lower.size(); }
};

// A case that failed: its index, and the error the window would show for it.
struct RuleFailure {
  std::size_t index = 0;
  CaseError error;
};

struct RuleOutputs {
  std::span<Real> closed;
  std::span<Real> open;
  std::span<Real> interpolated;
};

// The values wanted are written to the outputs (each of size cases.size()); a failing case
// leaves NaN in all three. With stop_at_first_failure, cases after the first failure in array
// order may be skipped (left NaN, not reported). Failures come back in array order. The cases
// run within the call's limits (engine/call_limits.h): on at most its threads, and once its stop
// request holds, the cases not yet done are given up and Stopped thrown.
std::vector<RuleFailure> RunRuleCases(const RuleCases& cases, RuleSet wanted, RuleOutputs outputs,
                                      bool stop_at_first_failure);

}  // namespace integrale
