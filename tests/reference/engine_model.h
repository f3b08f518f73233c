// The integrands and the quadrature rules, step by step in the model's arithmetic. Where the
// program takes an elementary function from the C library (sine, exponential, logarithm, arc
// tangent), which is not correctly rounded, the model is given the very value the library
// returns, and models every operation around it.
#pragma once

#include <cstdint>
#include <functional>

#include "tests/reference/x87_model.h"

namespace integrale::reference {

// An elementary function of the C library, as the program calls it.
using Library = long double (*)(long double);

// sqrt(4 − x·x): p = x·x, d = 4 − p, the square root of d.
Value Root(const Value& x);
// s = sine of x, 0 for |x| ≥ 2^63; s / x.
Value Sinc(const Value& x, Library sine);
// t = (−x)·x; y = t·log2 e, computed for its overflow only; the value is the exponential of t.
Value Gauss(const Value& x, Library exponential);
// L = ln(x·x + 2) first, then A = atan x; A / L.
Value AtanLog(const Value& x, Library logarithm, Library arc_tangent);
// r = 1, times x |n| times, then 1/r for a negative n.
Value Power(std::int32_t n, const Value& x);

// The Real nearest to log2 e and to 1/3, each rounded once from MPFR's own values.
Value Log2E();
Value Third();

using Evaluator = std::function<Value(const Value&)>;

// The closed trapezoid rule, the open midpoint rule and their combination ((M·2) + T)·third.
Value Closed(const Value& a, const Value& b, std::int32_t n, const Evaluator& f);
Value Open(const Value& a, const Value& b, std::int32_t n, const Evaluator& f);
Value Interpolated(const Value& closed, const Value& open);

}  // namespace integrale::reference
