#include "analysis/calculation.h"

#include "base/arithmetic.h"
#include "commands/window_error.h"
#include "engine/noting_kernel.h"
#include "engine/quadrature.h"
#include "engine/stop_request.h"

namespace integrale {

CaseValues CaseValuesOf(const CalculatorValues& read) {
  return {read.FunctionChoice, read.Exponent, read.LowerBound, read.UpperBound, read.StepCount};
}

CaseValues CaseValuesOf(const CaseAnswer& answer) {
  CaseValues values = CaseValuesOf(answer.values);
  values.expression = answer.expression;
  return values;
}

CalculationOutcome RunCalculation(const CaseValues& values) {
  const CaseKernel kernel =
      KernelOf(values.choice, values.exponent, values.expression.get(), values.function);
  CalculationOutcome outcome;
  NodeNote note;
  try {
    // The window's evaluator has one effect, the same before each evaluation; here none.
    const auto no_effect = [] {};
    outcome.closed =
        RunCaseRule(CaseRule::kClosed, kernel, values.a, values.b, values.steps, note, no_effect);
    outcome.open =
        RunCaseRule(CaseRule::kOpen, kernel, values.a, values.b, values.steps, note, no_effect);
    outcome.interpolated = InterpolatedValue(*outcome.closed, *outcome.open);
    ClearFloatFlags();
  } catch (const Stopped&) {
    // The caller's request, not an error of the calculation: it leaves it unanswered.
    ResetFloatEnvironment();
    throw;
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
