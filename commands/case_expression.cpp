/*
 * Compiles a text once into an immutable integrand that cases can share.
 */
#include "commands/case_expression.h"

#include <memory>
#include <utility>

#include "expression/compile_expression.h"

namespace integrale {

SharedExpression CompileCaseExpression(std::string text) {
  // Must come before the text is moved from below.
  ExpressionProgram program = CompileExpression(text);
  return std::make_shared<const CaseExpression>(
      CaseExpression{std::move(text), std::move(program)});
}

}  // namespace integrale
