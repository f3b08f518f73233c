// Si(x), the integral of sin(t)/t from 0 to x, in MPFR: the antiderivative of the second choice.
#pragma once

#include <mpfr.h>

#include "base/real.h"

namespace integrale::mp {

// Si(x) into out, within 2^−(precision − 8) of |Si(x)| in out's precision. Up to about
// 0.7·precision the power series, summed with as many more bits as its largest term has above
// the sum (t·log2 e); beyond, π/2 − f(t)·cos t − g(t)·sin t with the asymptotic series of the
// auxiliary functions f and g, whose smallest term there is below 2^−precision. Odd.
void SineIntegral(mpfr_ptr out, Real x);

}  // namespace integrale::mp
