/*
 * One entry point for the three sorts of integrand: a choice goes to its own table, an expression
 * to the quadrature, whose outcome is translated into a TrueValue, and a function gets no value,
 * only a reason.
 */
#include "analysis/integrand_truth.h"

#include "analysis/expression_integral.h"
#include "base/arithmetic.h"

namespace integrale {

namespace {

TrueValue TrueValueOf(const ExpressionTrueValue& truth) {
  switch (truth.truth) {
    case ExpressionTruth::kValue:
      return {TrueValueKind::Value, truth.value};
    case ExpressionTruth::kOutOfRange:
      return {TrueValueKind::OutOfRange, 0, TrueValueReason::OutOfRange};
    case ExpressionTruth::kNotAvailable:
      // Leaves the switch so that the quadrature's own reason is passed on.
      break;
  }
  return {TrueValueKind::NotAvailable, 0, truth.reason};
}

}  // namespace

TrueValue TrueIntegral(const CaseIntegrand& integrand, Real a, Real b, const TruthLimits& limits) {
  if (const ChoiceIntegrand* choice = integrand.Choice()) {
    // The limits are not handed on: budget and progress apply to expressions alone.
    return TrueIntegral(choice->choice, choice->exponent, a, b);
  }
  if (const CaseExpression* expression = integrand.Expression()) {
    const TrueValue value = TrueValueOf(ExpressionIntegral(expression->program, a, b, limits));
    ClearFloatFlags();
    return value;
  }
  return {TrueValueKind::NotAvailable, 0, TrueValueReason::Function};
}

}  // namespace integrale
