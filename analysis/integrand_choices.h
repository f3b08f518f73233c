// The true integral of each of the five functions (engine/integrand_choices.h), keyed by the
// choice's number.
#pragma once

#include <cstdint>

#include "base/real.h"
#include "engine/integrand_choices.h"

namespace integrale {

enum class TrueValueKind {
  Value,        // value holds the integral, rounded to Real within 2 ulps
  None,         // the integrand is not real on all of [a, b] (the root outside [−2, 2])
  Divergent,    // x^n with n ≤ −1 over an interval that holds 0
  OutOfRange,   // the integral is beyond the range of Real
  NotAvailable  // an expression's integral for which the quadrature cannot vouch
};

// Why there is no value where the kind alone does not say it: the kinds NotAvailable and
// OutOfRange carry one, the others None.
enum class TrueValueReason {
  None,        // a value, or a kind that is its own reason (none, divergent)
  OutOfRange,  // the integral is beyond the range of Real
  NotVouched,  // the quadrature cannot vouch for 2 ulps
  NotReal,     // the integrand is not real, or not finite, at a node of the quadrature
  OverBudget,  // the time budget ran out before the quadrature vouched
  Stopped,     // the caller asked to stop (engine/stop_request.h)
  Function     // a function of the caller's: only the rules' arithmetic evaluates it
};

struct TrueValue {
  TrueValueKind kind = TrueValueKind::None;
  Real value = 0;
  TrueValueReason reason = TrueValueReason::None;
};

// The integral of the function over [a, b] (b < a gives its negative), within 2 ulps of the
// 64-bit significand wherever it exists: evaluated in higher precision (MPFR) until the
// cancellation of the closed form no longer shows, by quadrature for atan(x)/ln(2 + x²).
// Leaves the floating-point flags clear. A choice outside the table throws
// std::invalid_argument, as ChoiceOf does.
TrueValue TrueIntegral(std::int32_t choice, std::int32_t exponent, Real a, Real b);

}  // namespace integrale
