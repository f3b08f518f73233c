#include "commands/case_integrand.h"

#include <utility>

#include "base/arithmetic.h"
#include "engine/integrand_choices.h"
#include "expression/compile_expression.h"

namespace integrale {

SharedExpression CompileCaseExpression(std::string text) {
  ExpressionProgram program = CompileExpression(text);
  return std::make_shared<const CaseExpression>(
      CaseExpression{std::move(text), std::move(program)});
}

CaseKernel KernelOf(std::int32_t choice, std::int32_t exponent, const CaseExpression* expression,
                    const BlockIntegrand* function) {
  if (function != nullptr) {
    return BlockIntegrandKernel{function};
  }
  if (expression != nullptr) {
    return ExpressionKernel{&expression->program};
  }
  return std::visit([](const auto& kernel) -> CaseKernel { return kernel; },
                    ChoiceOf(choice).kernel(exponent));
}

Real KernelAt(const CaseKernel& kernel, Real x) {
  return std::visit([x](const auto& k) { return k.template At<CheckedArithmetic>(x); }, kernel);
}

}  // namespace integrale
