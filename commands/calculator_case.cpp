#include "commands/calculator_case.h"

#include <utility>

#include "commands/calculate_command.h"
#include "commands/case_expression.h"
#include "numtext/number_text.h"

namespace integrale {

CaseAnswer RunCase(CaseInput input) {
  CalculatorFields fields;
  fields.Edit8 = std::move(input.choice);
  fields.Edit1 = std::move(input.exponent);
  fields.Edit3 = std::move(input.lower);
  fields.Edit4 = std::move(input.upper);
  fields.Edit5 = std::move(input.steps);
  // A computed limit stands in its field as a text that reads without error, then in its value.
  if (input.lower_value) {
    fields.Edit3 = "0";
  }
  if (input.upper_value) {
    fields.Edit4 = "0";
  }
  CaseAnswer answer;
  CalculatorValues values;
  answer.outcome.error = CatchCaseError([&](NodeNote& /*note*/) {
    // 1, 2. An expression stands in place of the choice and the exponent: neither field is read.
    answer.read.integrand =
        input.expression
            ? CaseIntegrand::OfExpression(CompileCaseExpression(std::move(*input.expression)))
            : ReadChoice(fields, values);
    ReadLimits(fields, values);
    values.LowerBound = input.lower_value.value_or(values.LowerBound);
    values.UpperBound = input.upper_value.value_or(values.UpperBound);
  });
  answer.read.a = values.LowerBound;
  answer.read.b = values.UpperBound;
  answer.read.steps = values.StepCount;
  answer.read.nodes = input.nodes;
  if (!answer.Ok()) {
    return answer;
  }
  answer.outcome = CalculateCase(answer.read);
  if (answer.Ok()) {
    answer.closed = FormatRealText(*answer.outcome.closed);
    answer.open = FormatRealText(*answer.outcome.open);
    answer.interpolated = FormatRealText(*answer.outcome.interpolated);
  }
  return answer;
}

}  // namespace integrale
