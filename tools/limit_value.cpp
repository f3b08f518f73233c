/*
 * Turns the text of a limit into a value in stages: a plain number or an accepted infinity word
 * gives none at once, and any other text is compiled, checked for x and evaluated. Text that does
 * not compile also gives none, so UsageError is raised only for text that is a valid expression.
 */
#include "tools/limit_value.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/errors.h"
#include "commands/case_error.h"
#include "commands/case_expression.h"
#include "commands/case_integrand.h"
#include "engine/expression_program.h"
#include "expression/expression_error.h"
#include "numtext/number_text.h"
#include "tools/adaptive.h"
#include "tools/cli_options.h"

namespace integrale {

namespace {

bool IsNumberText(const std::string& text) {
  try {
    static_cast<void>(ParseRealText(text));
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

bool UsesVariable(const ExpressionProgram& program) {
  return std::ranges::any_of(
      program.Steps(), [](const Step& step) { return step.operation == Operation::kVariable; });
}

}  // namespace

std::optional<Real> ConstantLimit(std::string_view option, const std::string& text,
                                  bool infinity_words) {
  if (IsNumberText(text) || (infinity_words && InfinityOfWord(text))) {
    return std::nullopt;
  }
  SharedExpression expression;
  try {
    expression = CompileCaseExpression(text);
  } catch (const EExpressionError&) {
    return std::nullopt;
  }
  const std::string named = std::string(option) + ": «" + text + "»";
  // This check comes before the evaluation because At(0) would give an expression in x a plausible
  // value: "x + 1" would pass as 1.
  if (UsesVariable(expression->program)) {
    throw UsageError{named + " contiene x: un estremo è un numero o un'espressione costante"};
  }
  Real value = 0;
  const std::optional<CaseError> error = CatchCaseError(
      [&](NodeNote& /*note*/) { value = CaseIntegrand::OfExpression(expression).At(0); });
  // A failed evaluation can leave value at its initial 0, which is finite, so error is tested as
  // well.
  if (error || !std::isfinite(value)) {
    throw UsageError{named + " non ha un valore finito" +
                     (error ? " (" + error->Text() + ")" : std::string())};
  }
  return value;
}

}  // namespace integrale
