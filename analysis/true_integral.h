// The true integral of each choice over [a, b] (the rows of kTrueValues point here).
// Each is within 2 ulps where the integral exists, and leaves floating-point flags behind.
#pragma once

#include <cstdint>

#include "analysis/integrand_choices.h"
#include "base/real.h"

namespace integrale {

// (x·sqrt(4 − x²))/2 + 2·asin(x/2) between a and b; None when a or b lies outside [−2, 2].
TrueValue TrueIntegralOfRoot(std::int32_t exponent, Real a, Real b);

// Si(b) − Si(a) (analysis/sine_integral.h).
TrueValue TrueIntegralOfSinc(std::int32_t exponent, Real a, Real b);

// (sqrt(π)/2)·(erf(b) − erf(a)), through erfc where a and b lie on one side of 0, so that the
// tails keep their digits.
TrueValue TrueIntegralOfGauss(std::int32_t exponent, Real a, Real b);

// By quadrature (analysis/atan_log_integral.h): the function has no elementary antiderivative.
TrueValue TrueIntegralOfAtanLog(std::int32_t exponent, Real a, Real b);

// (b^(n+1) − a^(n+1))/(n + 1), or ln(b/a) for n = −1; Divergent when n ≤ −1 and 0 lies in
// [a, b].
TrueValue TrueIntegralOfPower(std::int32_t exponent, Real a, Real b);

}  // namespace integrale
