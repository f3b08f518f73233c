#include "analysis/calculation.h"

#include <type_traits>
#include <variant>

#include "base/arithmetic.h"
#include "commands/window_error.h"
#include "engine/integrand_choices.h"
#include "engine/integrand_rules.h"
#include "engine/noting_kernel.h"
#include "engine/quadrature.h"

namespace integrale {

CaseValues CaseValuesOf(const CalculatorValues& read) {
  return {read.FunctionChoice, read.Exponent, read.LowerBound, read.UpperBound, read.StepCount};
}

CalculationOutcome RunCalculation(const CaseValues& values) {
  const IntegrandKernel kernel = ChoiceOf(values.choice).kernel(values.exponent);
  CalculationOutcome outcome;
  NodeNote note;
  try {
    std::visit(
        [&](const auto& k) {
          const NotingKernel<std::decay_t<decltype(k)>> f{k, &note};
          // The window's evaluator has one effect, the same before each evaluation; here none.
          const auto no_effect = [] {};
          outcome.closed = ClosedTrapezoidOf(values.a, values.b, values.steps, f, no_effect);
          outcome.open = OpenMidpointOf(values.a, values.b, values.steps, f, no_effect);
        },
        kernel);
    outcome.interpolated = InterpolatedValue(*outcome.closed, *outcome.open);
    ClearFloatFlags();
  } catch (...) {
    const WindowError error = CurrentWindowError();
    outcome.error = CalculationError{std::string(ErrorClassName(error.error_class)),
                                     std::string(error.message)};
    if (note.evaluating) {
      outcome.failing_node = note.node;
    }
    // As the window's error reporting does: the next calculation starts clean.
    ResetFloatEnvironment();
  }
  return outcome;
}

}  // namespace integrale
