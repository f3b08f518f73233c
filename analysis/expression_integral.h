// The true integral of an expression (engine/expression_program.h): the same expression in
// MPFR, integrated by double-exponential quadrature (Boost.Math's tanh-sinh in 50 digits).
#pragma once

#include <chrono>
#include <functional>

#include "analysis/integrand_choices.h"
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
  // Why not, where truth is not kValue: OutOfRange, NotVouched, NotReal or OverBudget.
  TrueValueReason reason = TrueValueReason::NotVouched;
};

// A few seconds: every integrand the quadrature can vouch for in one piece takes well under a
// second; the rest is the search through pieces, which pays off early or not at all.
inline constexpr std::chrono::milliseconds kDefaultTruthBudget{5000};
// How often the progress of a true value is reported while it is computed.
inline constexpr std::chrono::milliseconds kTruthProgressInterval{100};

// The limits of one true value: its time, checked at every evaluation of the integrand, so that
// the value is given up within an evaluation of its end; and a report of the time spent, about
// every kTruthProgressInterval, for a front end's progress line.
struct TruthLimits {
  std::chrono::nanoseconds budget = kDefaultTruthBudget;
  std::function<void(std::chrono::nanoseconds spent)> progress;
};

// ∫ f over [a, b] for the mathematical f that the program writes (the sine reduced at every
// magnitude, x^n exact): the value only when two tanh-sinh quadratures on different nodes, of
// [a, b] whole and cut at its middle, each estimate an error under 2^−72 of the integral, agree
// within 2^−70 of it, and the integral is not the cancellation of much larger values (its L1
// norm under 2^8 times its magnitude). Where they cannot, [a, b] is cut at the zeros of the
// arguments of abs, sqrt, ln and log10 (the kinks and the ends of the real domain), and a piece
// whose quadratures do not converge is halved, to a bounded depth; the sums of the pieces then
// answer to the same bounds (analysis/expression_integral.cpp says how the L1 condition carries
// over). Not available where f is not real or not finite at a node, or when the budget runs out
// first. The stop request of the call's limits (engine/call_limits.h) is honoured at every
// evaluation: Stopped comes out. a = b gives 0. Leaves the floating-point flags clear.
ExpressionTrueValue ExpressionIntegral(const ExpressionProgram& program, Real a, Real b,
                                       const TruthLimits& limits = {});

}  // namespace integrale
