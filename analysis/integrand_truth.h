// The true integral of a case's integrand, whether a choice, an expression or a function of the
// caller's: the tables and the pictures ask here, so that an expression goes wherever a choice
// goes.
#pragma once

#include "analysis/integrand_choices.h"
#include "base/real.h"
#include "commands/case_integrand.h"

namespace integrale {

// The choice's true integral (analysis/integrand_choices.h), or the expression's
// (analysis/expression_integral.h): a value only where its quadrature vouches for it, else
// NotAvailable, as always for a function of the caller's, which only the rules' arithmetic can
// evaluate. Leaves the floating-point flags clear.
TrueValue TrueIntegral(const CaseIntegrand& integrand, Real a, Real b);

}  // namespace integrale
