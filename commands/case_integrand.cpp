/*
 * Answers each question about an integrand by the kind its variant holds. The factories fix that
 * kind, Kernel turns it into something the rules can run, and At evaluates through Kernel, so a
 * single value uses the same kernel as a whole rule.
 */
#include "commands/case_integrand.h"

#include <utility>

#include "base/arithmetic.h"
#include "engine/integrand_choices.h"

namespace integrale {

namespace {

// Joins one lambda per kind into one visitor; a kind left without a handler fails to compile.
template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

CaseIntegrand CaseIntegrand::OfChoice(std::int32_t choice, std::int32_t exponent) {
  // Called only for its throw, so that a bad choice stops here and not at a later Name or Kernel.
  static_cast<void>(ChoiceOf(choice));
  return CaseIntegrand(ChoiceIntegrand{choice, exponent});
}

CaseIntegrand CaseIntegrand::OfExpression(SharedExpression expression) {
  return CaseIntegrand(std::move(expression));
}

CaseIntegrand CaseIntegrand::OfFunction(const BlockIntegrand* function) {
  return CaseIntegrand(function);
}

std::string CaseIntegrand::Name() const {
  return std::visit(
      Overloaded{
          [](const ChoiceIntegrand& c) { return IntegrandName(c.choice, c.exponent); },
          [](const SharedExpression& e) { return e->text; },
          [](const BlockIntegrand*) { return std::string("f(x)"); },
      },
      what_);
}

// An expression's kernel points into the shared program, so some holder of that expression must
// outlive the kernel.
CaseKernel CaseIntegrand::Kernel() const {
  return std::visit(
      Overloaded{
          [](const ChoiceIntegrand& c) {
            return std::visit([](const auto& kernel) -> CaseKernel { return kernel; },
                              ChoiceOf(c.choice).kernel(c.exponent));
          },
          [](const SharedExpression& e) -> CaseKernel { return ExpressionKernel{&e->program}; },
          [](const BlockIntegrand* f) -> CaseKernel { return BlockIntegrandKernel{f}; },
      },
      what_);
}

Real CaseIntegrand::At(Real x) const {
  return std::visit([x](const auto& k) { return k.template At<CheckedArithmetic>(x); }, Kernel());
}

bool CaseIntegrand::TakesExponent() const {
  const ChoiceIntegrand* choice = Choice();
  return choice != nullptr && ChoiceOf(choice->choice).takes_exponent;
}

}  // namespace integrale
