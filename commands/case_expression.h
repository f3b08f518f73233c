// An expression text compiled into a case's integrand (commands/case_integrand.h).
#pragma once

#include <string>

#include "commands/case_integrand.h"

namespace integrale {

// Compiles the text (expression/compile_expression.h); throws EExpressionError.
SharedExpression CompileCaseExpression(std::string text);

}  // namespace integrale
