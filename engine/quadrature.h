// The two composite rules over N equal steps of [a, b] and their combination, the composite
// Simpson rule over 2N half-steps. f is any callable Real(Real); it is inlined into the loops.
// Every sum, product and quotient rounds once and throws EOverflow beyond the range
// (base/checked.h); an error of f ends the rule at once, with no partial result.
#pragma once

#include <cstdint>

#include "base/checked.h"
#include "base/real.h"

namespace integrale {

namespace detail {

// h = (b − a)/N, before any evaluation: N = 0 throws EZeroDivide, or EInvalidOp when a = b.
inline Real StepWidth(Real a, Real b, std::int32_t n) {
  return Div(Sub(b, a), static_cast<Real>(n));
}

}  // namespace detail

// The closed composite trapezoid rule: nodes a, b, then a+h, …, a+(N−1)h, the abscissa advanced
// by repeated addition of h. N ≤ 1 visits no interior node.
template <class F>
Real ClosedTrapezoid(Real a, Real b, std::int32_t n, F&& f) {
  const Real h = detail::StepWidth(a, b, n);
  Real x = a;
  // f(a) strictly before f(b): the evaluator may have effects.
  const Real fa = f(a);
  const Real fb = f(b);
  Real s = Mul(Add(fa, fb), 0.5L);
  // i counts the interior nodes 1 … N−1; it never passes N, so no N overflows it.
  for (std::int32_t i = 1; i < n; ++i) {
    x = Add(x, h);
    s = Add(s, f(x));
  }
  return Mul(h, s);
}

// The open composite midpoint rule: nodes a+h/2, a+3h/2, …, a+(2N−1)h/2, each reached by adding
// h to the previous one. N ≤ 0 calls f never, and M is h·0.
template <class F>
Real OpenMidpoint(Real a, Real b, std::int32_t n, F&& f) {
  const Real h = detail::StepWidth(a, b, n);
  Real x = Sub(a, Mul(h, 0.5L));
  Real s = 0.0L;
  for (std::int32_t i = 0; i < n; ++i) {
    x = Add(x, h);
    s = Add(s, f(x));
  }
  return Mul(h, s);
}

// S = ((M·2) + T)·third, third the Real nearest to 1/3: a multiplication, never a division by 3.
Real InterpolatedValue(Real closed, Real open);

}  // namespace integrale
