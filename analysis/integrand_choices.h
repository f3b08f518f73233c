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

struct TrueValue {
  TrueValueKind kind = TrueValueKind::None;
  Real value = 0;
};

// The integral of the function over [a, b] (b < a gives its negative), within 2 ulps of the
// 64-bit significand wherever it exists: evaluated in higher precision (MPFR) until the
// cancellation of the closed form no longer shows, by quadrature for atan(x)/ln(2 + x²).
// Leaves the floating-point flags clear. A choice outside the table throws
// std::invalid_argument, as ChoiceOf does.
TrueValue TrueIntegral(std::int32_t choice, std::int32_t exponent, Real a, Real b);

}  // namespace integrale
