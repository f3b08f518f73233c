// The integrand of a case, one value: one of the window's five choices with its exponent, an
// expression of the user's own compiled once, or a function of the caller's
// (engine/block_integrand.h). Whatever needs the integrand of a case (its kernel for the rules,
// its name for a title, its value for a picture, its true integral) asks it here, so that an
// expression or a function goes wherever a choice goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include "base/real.h"
#include "engine/block_integrand.h"
#include "engine/exact_rules.h"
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

// One of the five choices, within the table (ClampChoice applied), and the exponent of x^n,
// which the other four ignore.
struct ChoiceIntegrand {
  std::int32_t choice = 1;
  std::int32_t exponent = 0;
};

// The kernels of the five choices, the expression's and the caller's function's, one alternative
// each.
using CaseKernel = std::variant<RootKernel, SincKernel, GaussKernel, AtanLogKernel, PowerKernel,
                                ExpressionKernel, BlockIntegrandKernel>;

class CaseIntegrand {
 public:
  // The window's first choice, as a fresh window's empty fields give it.
  CaseIntegrand() = default;
  // A choice outside the table throws std::invalid_argument, as ChoiceOf does.
  static CaseIntegrand OfChoice(std::int32_t choice, std::int32_t exponent);
  static CaseIntegrand OfExpression(SharedExpression expression);
  // The function must outlive every use of the integrand.
  static CaseIntegrand OfFunction(const BlockIntegrand* function);

  // The choice's name with the exponent put in ("x^3"), the expression's text as typed, or
  // "f(x)" for a function of the caller's, which has no name here.
  std::string Name() const;
  CaseKernel Kernel() const;
  // The checked integrand at x, throwing EInvalidOp, EZeroDivide or EOverflow as the rules do.
  Real At(Real x) const;

  // What it is, for those that treat one kind apart: null where it is of another kind.
  const ChoiceIntegrand* Choice() const { return std::get_if<ChoiceIntegrand>(&what_); }
  const CaseExpression* Expression() const {
    const SharedExpression* expression = std::get_if<SharedExpression>(&what_);
    return expression != nullptr ? expression->get() : nullptr;
  }
  const BlockIntegrand* Function() const {
    const auto* function = std::get_if<const BlockIntegrand*>(&what_);
    return function != nullptr ? *function : nullptr;
  }
  // The choice x^n, whose name and kernel depend on the exponent and beside which the window
  // shows its field.
  bool TakesExponent() const;

 private:
  using What = std::variant<ChoiceIntegrand, SharedExpression, const BlockIntegrand*>;
  explicit CaseIntegrand(What what) : what_(std::move(what)) {}

  What what_;
};

enum class CaseRule { kClosed, kOpen };

// T (the closed rule) or M (the open one) by the window's rules (engine/integrand_rules.h), or
// with the nodes placed from their index (engine/exact_rules.h), each evaluation noted in `note`
// and preceded by `effect`.
template <class Effect>
Real RunCaseRule(CaseRule rule, const CaseKernel& kernel, Real a, Real b, std::int32_t steps,
                 NodeNote& note, Effect effect, NodePlacement nodes = NodePlacement::kWalk) {
  return std::visit(
      [&](const auto& k) {
        const NotingKernel<std::decay_t<decltype(k)>> f{k, &note};
        return rule == CaseRule::kClosed ? ClosedRuleOf(nodes, a, b, steps, f, effect)
                                         : OpenRuleOf(nodes, a, b, steps, f, effect);
      },
      kernel);
}

}  // namespace integrale
