// The integral of atan(x)/ln(2 + x²) over [a, b], by Gauss–Kronrod quadrature in 50 decimal
// digits (Boost.Math on MPFR): the fourth choice has no elementary antiderivative.
#pragma once

#include "base/real.h"

namespace integrale {

// Within 2 ulps for every finite a and b. The function is odd, so the interval is first folded
// onto [0, ∞) without cancellation; above 1 the substitution x = e^t turns the slow growth of
// x/ln x into a smooth integrand of t, of which the last 90 units of t carry every bit that
// shows. Infinite when the integral is beyond the range of Real.
Real AtanLogIntegral(Real a, Real b);

}  // namespace integrale
