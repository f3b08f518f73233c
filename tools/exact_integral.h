// The true value of the integral of the chosen function over [a, b], where it has a closed form,
// to about the precision of Real: the column against which the convergence table measures the
// three rules.
#pragma once

#include <cstdint>

#include "base/real.h"

namespace integrale {

enum class ExactKind {
  Value,      // value holds the integral
  None,       // no closed form (atan(x)/ln(2 + x²)), or the integrand is not real on [a, b]
  Divergent,  // x^n with n ≤ −1 over an interval that holds 0
  OutOfRange  // the closed form is beyond the range of Real
};

struct ExactIntegral {
  ExactKind kind = ExactKind::None;
  Real value = 0;
};

// choice 1: (x·sqrt(4 − x²))/2 + 2·asin(x/2), for a, b in [−2, 2];
// choice 2: Si(b) − Si(a);
// choice 3: (sqrt(π)/2)·(erf(b) − erf(a)), through erfc where both lie on one side of 0, so
//           that the tails do not cancel;
// choice 4: none;
// choice 5: (b^(n+1) − a^(n+1))/(n + 1), or ln(b/a) for n = −1; divergent when n ≤ −1 and 0
//           lies in [a, b].
ExactIntegral ExactIntegralOf(std::int32_t choice, std::int32_t exponent, Real a, Real b);

}  // namespace integrale
