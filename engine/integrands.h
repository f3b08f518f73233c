// The five integrands and the integer-power routine behind the fifth. Each is pure, takes and
// gives a Real, rounds every elementary operation once, and throws EInvalidOp, EZeroDivide or
// EOverflow (base/errors.h) at the operation that fails.
#pragma once

#include <cstdint>

#include "base/real.h"

namespace integrale {

// sqrt(4 − x·x), correctly rounded. |x| > 2: EInvalidOp; x·x beyond the range: EOverflow.
Real IntegrandRoot(Real x);

// sin(x)/x, the sine properly reduced (within about 1 ulp) and taken as 0 for |x| ≥ 2^63.
// x = 0 is 0/0: EInvalidOp; there is no special case for the limit value 1.
Real IntegrandSinc(Real x);

// e^((−x)·x), within about 1 ulp; underflows quietly to a subnormal or 0. EOverflow when x·x or
// t·log2 e is beyond the range, as with the formula 2^(t·log2 e).
Real IntegrandGauss(Real x);

// atan(x) / ln(x·x + 2), the logarithm taken first; both within about 1 ulp. The divisor is at
// least ln 2, so the only error is the EOverflow of x·x.
Real IntegrandAtanLog(Real x);

// x^n as the left-to-right product of |n| factors, each rounded, then 1/r for negative n; the
// products that cannot change the result are skipped (PowerProduct, engine/power.h).
// EOverflow when a product or 1/r overflows, EZeroDivide when n < 0 and r is 0.
Real RaiseToInteger(std::int32_t n, Real x);

// x^n of the fifth function: RaiseToInteger(n, x).
Real IntegrandPower(Real x, std::int32_t n);

}  // namespace integrale
