// An expression text compiled into the engine's program (engine/expression_program.h), once,
// for the rules (engine/expression_kernel.h) and the true value (analysis/).
#pragma once

#include <string_view>

#include "engine/expression_program.h"

namespace integrale {

// The variable x; numbers as ParseRealText reads them, always with "." as the mark; + − * /,
// a unary sign, parentheses; ^ and ** for powers, right-associative and above the unary sign
// (−x^2 is −(x^2)). An exponent written as an integer literal with at most one sign, parentheses
// around it or not (x^7, x^-2, x^(-2)), within 32 bits, takes the engine's x^n; any other takes
// the real power. The functions and constants of expression/expression_names.h; spaces
// anywhere; the characters of expression/expression_tokens.h that stand for these (π, −, ×, ·, ÷,
// ² ³), and a leading byte-order mark skipped. A number needs a digit before its exponent: a lone
// "." is refused. Read with explicit stacks, never by recursion. Throws EExpressionError for an
// empty text, one over 4096 bytes, parentheses nested deeper than 200 and any text that is not
// an expression, with the fault's 1-based position in characters after the mark.
ExpressionProgram CompileExpression(std::string_view text);

}  // namespace integrale
