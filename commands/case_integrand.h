// The integrand of a case: one of the window's five choices, an expression of the user's own
// compiled once, or a function of the caller's (engine/block_integrand.h). The window's Calculate,
// the tool's cases and the library's rows run either through the same rules with the same noting of
// nodes, so that an expression case fails with the window's classes and texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include "base/real.h"
#include "engine/block_integrand.h"
#include "engine/expression_kernel.h"
#include "engine/expression_program.h"
#include "engine/integrand_kernels.h"
#include "engine/integrand_rules.h"
#include "engine/noting_kernel.h"

namespace integrale {

// An expression as a case holds it: its text as typed, for titles and answers, and its program,
// shared by every row of a table and by the pictures.
struct CaseExpression {
  std::string text;
  ExpressionProgram program;
};
using SharedExpression = std::shared_ptr<const CaseExpression>;

// Compiles the text (expression/compile_expression.h); throws EExpressionError.
SharedExpression CompileCaseExpression(std::string text);

// The kernels of the five choices, the expression's and the caller's function's, one alternative
// each.
using CaseKernel = std::variant<RootKernel, SincKernel, GaussKernel, AtanLogKernel, PowerKernel,
                                ExpressionKernel, BlockIntegrandKernel>;

// The function's kernel when there is one, else the expression's when there is one, else the
// choice's (ChoiceOf: the choice must be within the table).
CaseKernel KernelOf(std::int32_t choice, std::int32_t exponent, const CaseExpression* expression,
                    const BlockIntegrand* function = nullptr);

// The checked integrand at x, throwing EInvalidOp, EZeroDivide or EOverflow as the rules do.
Real KernelAt(const CaseKernel& kernel, Real x);

enum class CaseRule { kClosed, kOpen };

// T (the closed rule) or M (the open one) by the window's rules (engine/integrand_rules.h),
// each evaluation noted in `note` and preceded by `effect`.
template <class Effect>
Real RunCaseRule(CaseRule rule, const CaseKernel& kernel, Real a, Real b, std::int32_t steps,
                 NodeNote& note, Effect effect) {
  return std::visit(
      [&](const auto& k) {
        const NotingKernel<std::decay_t<decltype(k)>> f{k, &note};
        return rule == CaseRule::kClosed ? ClosedTrapezoidOf(a, b, steps, f, effect)
                                         : OpenMidpointOf(a, b, steps, f, effect);
      },
      kernel);
}

}  // namespace integrale
