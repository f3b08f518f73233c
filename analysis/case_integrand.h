// What the library knows of a case's integrand, whether a choice or an expression: its name, its
// checked value at a node and its true integral. The tables and the pictures ask here, so that
// an expression goes wherever a choice goes.
#pragma once

#include <string>

#include "analysis/calculation.h"
#include "analysis/integrand_choices.h"
#include "base/real.h"

namespace integrale {

// The expression's text as typed, or the choice's name with the exponent put in ("x^3").
std::string IntegrandName(const CaseValues& values);

// The checked integrand at x, throwing EInvalidOp, EZeroDivide or EOverflow as the rules do.
Real IntegrandAt(const CaseValues& values, Real x);

// The choice's true integral (analysis/integrand_choices.h), or the expression's
// (analysis/expression_integral.h): a value only where its quadrature vouches for it, else
// NotAvailable. Leaves the floating-point flags clear.
TrueValue TrueIntegral(const CaseValues& values);

}  // namespace integrale
