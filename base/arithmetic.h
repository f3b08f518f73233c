// The same operations in two modes, so that one text of an integrand serves both: checked, where
// every result is looked at at once and the failing operation throws (base/checked.h), and
// unchecked, where nothing is looked at and a failure only leaves its trace: a non-finite
// result, or the sticky invalid, zero-divide and overflow flags of the x87 unit, which every
// operation sets as it meets the condition, whether or not its result is used later.
#pragma once

#include <cmath>

#include "base/checked.h"
#include "base/real.h"

namespace integrale {

struct CheckedArithmetic {
  [[nodiscard]] static Real Add(Real x, Real y) { return integrale::Add(x, y); }
  [[nodiscard]] static Real Sub(Real x, Real y) { return integrale::Sub(x, y); }
  [[nodiscard]] static Real Mul(Real x, Real y) { return integrale::Mul(x, y); }
  [[nodiscard]] static Real Div(Real x, Real y) { return integrale::Div(x, y); }
  // The result of a library function, checked as any operation's.
  [[nodiscard]] static Real Result(Real r) { return Checked(r); }
  // A result that the computation does not use, but whose failure must stop it.
  static void Discard(Real r) { static_cast<void>(Checked(r)); }
};

struct UncheckedArithmetic {
  [[nodiscard]] static Real Add(Real x, Real y) { return x + y; }
  [[nodiscard]] static Real Sub(Real x, Real y) { return x - y; }
  [[nodiscard]] static Real Mul(Real x, Real y) { return x * y; }
  [[nodiscard]] static Real Div(Real x, Real y) { return x / y; }
  [[nodiscard]] static Real Result(Real r) { return r; }
  // Kept from being optimised away, so that the operation runs and leaves its flag.
  static void Discard(Real r) { asm volatile("" : : "m"(r)); }
};

}  // namespace integrale
