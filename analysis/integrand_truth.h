// The true integral of a case's integrand, whether a choice, an expression or a function of the
// caller's: the tables and the pictures ask here, so that an expression goes wherever a choice
// goes.
#pragma once

#include "analysis/expression_integral.h"
#include "analysis/integrand_choices.h"
#include "base/real.h"
#include "commands/case_integrand.h"

namespace integrale {

// The choice's true integral (analysis/integrand_choices.h), or the expression's
// (analysis/expression_integral.h): a value only where its quadrature vouches for it, else
// NotAvailable with its reason, as always for a function of the caller's, which only the rules'
// arithmetic can evaluate. An expression's answers to the limits (its budget, and the call's stop
// request: Stopped comes out). Leaves the floating-point flags clear.
TrueValue TrueIntegral(const CaseIntegrand& integrand, Real a, Real b,
                       const TruthLimits& limits = {});

}  // namespace integrale
