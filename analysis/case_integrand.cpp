/*
 * Gives a case's integrand its name, its value at one x and its true integral. For the name and
 * the integral a caller's function is tested first, then an expression; the numbered choice and
 * exponent count only when both are null.
 */
#include "analysis/case_integrand.h"

#include "analysis/expression_integral.h"
#include "base/arithmetic.h"

namespace integrale {

namespace {

TrueValue TrueValueOf(const ExpressionTrueValue& truth) {
  switch (truth.truth) {
    case ExpressionTruth::kValue:
      return {TrueValueKind::Value, truth.value};
    case ExpressionTruth::kOutOfRange:
      return {TrueValueKind::OutOfRange, 0};
    case ExpressionTruth::kNotAvailable:
      break;
  }
  return {TrueValueKind::NotAvailable, 0};
}

}  // namespace

std::string IntegrandName(const CaseValues& values) {
  if (values.function != nullptr) {
    return "f(x)";
  }
  return values.expression ? values.expression->text
                           : IntegrandName(values.choice, values.exponent);
}

Real IntegrandAt(const CaseValues& values, Real x) {
  // The kernel is built anew on each call; without an expression, get() passes a null pointer.
  return KernelAt(
      KernelOf(values.choice, values.exponent, values.expression.get(), values.function), x);
}

TrueValue TrueIntegral(const CaseValues& values) {
  if (values.function != nullptr) {
    return {TrueValueKind::NotAvailable, 0};
  }
  if (!values.expression) {
    return TrueIntegral(values.choice, values.exponent, values.a, values.b);
  }
  const TrueValue value =
      TrueValueOf(ExpressionIntegral(values.expression->program, values.a, values.b));
  // Floating-point flags left by the integration are cleared before the value is returned.
  ClearFloatFlags();
  return value;
}

}  // namespace integrale
