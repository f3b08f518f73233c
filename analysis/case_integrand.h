// What the library knows of a case's integrand, whether a choice, an expression or a function of
// the caller's: its name, its checked value at a node and its true integral. The tables and the
// pictures ask here, so that an expression goes wherever a choice goes.
#pragma once

#include <string>

#include "analysis/calculation.h"
#include "analysis/integrand_choices.h"
#include "base/real.h"

namespace integrale {

// The expression's text as typed, the choice's name with the exponent put in ("x^3"), or
// "f(x)" for a function of the caller's, which has no name here.
std::string IntegrandName(const CaseValues& values);

// The checked integrand at x, throwing EInvalidOp, EZeroDivide or EOverflow as the rules do.
Real IntegrandAt(const CaseValues& values, Real x);

// The choice's true integral (analysis/integrand_choices.h), or the expression's
// (analysis/expression_integral.h): a value only where its quadrature vouches for it, else
// NotAvailable, as always for a function of the caller's, which only the rules' arithmetic can
// evaluate. Leaves the floating-point flags clear.
TrueValue TrueIntegral(const CaseValues& values);

}  // namespace integrale
