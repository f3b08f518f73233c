#include "analysis/calculation.h"

#include <type_traits>
#include <variant>

#include "analysis/integrand_choices.h"
#include "base/arithmetic.h"
#include "base/errors.h"
#include "engine/integrand_rules.h"
#include "engine/quadrature.h"

namespace integrale {

namespace {

// Where the evaluator stands: the abscissa of the checked evaluation under way, if any.
struct NodeNote {
  Real node = 0;
  bool evaluating = false;
};

// A kernel that notes each checked evaluation. The rules evaluate checked only on the calling
// thread, and only the checked evaluations throw (the unchecked ones run again checked where
// they left a trace), so an error that passes while `evaluating` is set was raised by the
// integrand at `node`, the very node at which the rule stopped.
template <class Kernel>
struct NotingKernel {
  Kernel kernel;
  NodeNote* note;

  template <class A>
  Real At(Real x) const {
    if constexpr (std::is_same_v<A, CheckedArithmetic>) {
      note->node = x;
      note->evaluating = true;
      const Real y = kernel.template At<A>(x);
      note->evaluating = false;
      return y;
    } else {
      return kernel.template At<A>(x);
    }
  }
  std::uint64_t Cost() const { return kernel.Cost(); }
};

}  // namespace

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
  } catch (const Exception& error) {
    outcome.error = CalculationError{std::string(error.ClassName()), error.Message()};
    if (note.evaluating) {
      outcome.failing_node = note.node;
    }
    // As the window's error reporting does: the next calculation starts clean.
    ResetFloatEnvironment();
  }
  return outcome;
}

}  // namespace integrale
