/*
 * Runs both rules and then their combination inside one error catcher, writing each result
 * straight into the outcome, which the lambda holds by reference.
 */
#include "commands/case_calculation.h"

#include "base/arithmetic.h"
#include "engine/quadrature.h"

namespace integrale {

CaseOutcome CalculateCase(const CaseValues& values) {
  CaseOutcome outcome;
  outcome.error = CatchCaseError([&values, &outcome](NodeNote& note) {
    const CaseKernel kernel = values.integrand.Kernel();
    // The window's evaluator has one effect, the same before each evaluation; here none.
    const auto no_effect = [] {};
    outcome.closed = RunCaseRule(CaseRule::kClosed, kernel, values.a, values.b, values.steps, note,
                                 no_effect, values.nodes);
    outcome.open = RunCaseRule(CaseRule::kOpen, kernel, values.a, values.b, values.steps, note,
                               no_effect, values.nodes);
    // Both optionals hold values here, because a throw from either rule skips this line.
    outcome.interpolated = InterpolatedValue(*outcome.closed, *outcome.open);
    ClearFloatFlags();
  });
  return outcome;
}

}  // namespace integrale
