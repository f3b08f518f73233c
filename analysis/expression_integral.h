// The true integral of an expression (engine/expression_program.h): the same expression in
// MPFR, integrated by double-exponential quadrature (Boost.Math's tanh-sinh in 50 digits).
#pragma once

#include "base/real.h"
#include "engine/expression_program.h"

namespace integrale {

enum class ExpressionTruth {
  kValue,         // value holds the integral within 2 ulps
  kNotAvailable,  // the quadrature cannot vouch for 2 ulps: never a doubtful value instead
  kOutOfRange     // the integral is beyond the range of Real
};

struct ExpressionTrueValue {
  ExpressionTruth truth = ExpressionTruth::kNotAvailable;
  Real value = 0;
};

// ∫ f over [a, b] for the mathematical f that the program writes (the sine reduced at every
// magnitude, x^n exact): the value only when two tanh-sinh quadratures on different nodes, of
// [a, b] whole and cut at its middle, each estimate an error under 2^−72 of the integral, agree
// within 2^−70 of it, and the integral is not the cancellation of much larger values (its L1
// norm under 2^8 times its magnitude). Not available where f is not real or not finite at a
// node. a = b gives 0. Leaves the floating-point flags clear.
ExpressionTrueValue ExpressionIntegral(const ExpressionProgram& program, Real a, Real b);

}  // namespace integrale
