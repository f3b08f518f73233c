// Checked arithmetic: how the traps of StandardFloatEnvironment are obtained.
//
// Every value that enters a computation is finite, so the first operation whose rounded result
// is not finite is exactly the operation that the environment traps: a NaN is an invalid
// operation, an infinity from dividing a non-zero value by zero a division by zero, any other
// infinity an overflow. Each function below throws at that operation, so its result is never
// stored; underflow, subnormal and inexact results pass through unchanged. Every result must be
// used: a call whose result is dropped reads as a computation but only traps.
#pragma once

#include <cmath>

#include "base/errors.h"
#include "base/real.h"

namespace integrale {

// Throws the error that a non-finite result of a non-dividing operation stands for.
[[noreturn]] void ThrowTrap(Real result);
// Throws the error that a non-finite quotient stands for.
[[noreturn]] void ThrowDivisionTrap(Real quotient, Real divisor);

// The result r of one operation, once it is known to be finite.
[[nodiscard]] inline Real Checked(Real r) {
  if (!std::isfinite(r)) [[unlikely]] {
    ThrowTrap(r);
  }
  return r;
}

[[nodiscard]] inline Real Add(Real x, Real y) {
  return Checked(x + y);
}
[[nodiscard]] inline Real Sub(Real x, Real y) {
  return Checked(x - y);
}
[[nodiscard]] inline Real Mul(Real x, Real y) {
  return Checked(x * y);
}

[[nodiscard]] inline Real Div(Real x, Real y) {
  const Real q = x / y;
  if (!std::isfinite(q)) [[unlikely]] {
    ThrowDivisionTrap(q, y);
  }
  return q;
}

}  // namespace integrale
