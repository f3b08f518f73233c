#include "commands/calculator_case.h"

#include <utility>

#include "commands/error_box_text.h"
#include "engine/noting_kernel.h"
#include "engine/stop_request.h"

namespace integrale {

CaseAnswer RunCase(CaseInput input) {
  CalculatorFields fields;
  fields.Edit8 = std::move(input.choice);
  fields.Edit1 = std::move(input.exponent);
  fields.Edit3 = std::move(input.lower);
  fields.Edit4 = std::move(input.upper);
  fields.Edit5 = std::move(input.steps);
  CaseAnswer answer;
  NodeNote note;
  try {
    if (input.expression) {
      answer.expression = CompileCaseExpression(std::move(*input.expression));
    }
    CalculateNotingNodes(fields, answer.values, note, answer.expression.get());
    answer.closed = std::move(fields.Edit2);
    answer.open = std::move(fields.Edit6);
    answer.interpolated = std::move(fields.Edit7);
  } catch (const Stopped&) {
    // The caller's request, not an error of the case: it leaves the case unanswered.
    ResetFloatEnvironment();
    throw;
  } catch (...) {
    const WindowError error = CurrentWindowError();
    answer.error_class = error.error_class;
    answer.error = ErrorBoxText(error.message);
    if (note.evaluating) {
      answer.failing_node = note.node;
    }
    ResetFloatEnvironment();
  }
  return answer;
}

}  // namespace integrale
