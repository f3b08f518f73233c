// The composite rules at the exact nodes a + j·(b − a)/K over the same 80-bit limits, computed
// in MPFR: what the rules with nodes from their index (engine/exact_rules.h) approach, and how
// many units of the last bit a result lies from them. For the accuracy tests and probes.
#pragma once

#include <cstdint>

#include "base/real.h"

namespace integrale {

// The distances in units of the last bit of the discrete T, M and S = (T + 2M)/3 (their values
// rounded to Real) of the choice's integrand with its exponent; each evaluated in `bits` of
// precision, so that a sum of N terms stays well below a unit of the last bit.
struct DiscreteRuleUlps {
  double closed = 0;
  double open = 0;
  double interpolated = 0;
};
DiscreteRuleUlps UlpsFromDiscreteRules(std::int32_t choice, std::int32_t exponent, Real a, Real b,
                                       std::int32_t n, Real closed, Real open, Real interpolated,
                                       long bits = 256);

}  // namespace integrale
