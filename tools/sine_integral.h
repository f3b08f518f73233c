// Si(x), the integral of sin(t)/t from 0 to x, to about the precision of Real: the true value
// against which the convergence table measures the rules on sin(x)/x.
#pragma once

#include "base/real.h"

namespace integrale {

// |x| ≤ 2: the power series, whose terms shrink from the first, so nothing cancels; beyond: the
// continued fraction of E1(ix), Si(x) = π/2 + Im(E1(ix)), which converges the faster the larger
// |x| is. Within a few ulps of Si(x) for every finite x; odd.
Real SineIntegral(Real x);

}  // namespace integrale
