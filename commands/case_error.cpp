/*
 * Builds a case's error from the exception being handled and words it for the error box.
 */
#include "commands/case_error.h"

#include "commands/error_box_text.h"
#include "commands/window_error.h"

namespace integrale {

std::string CaseError::Text() const {
  return ErrorBoxText(message);
}

CaseError CurrentCaseError(const NodeNote& note) {
  const WindowError error = CurrentWindowError();
  // Copied, since the message view ends with the catch block.
  CaseError answer{error.error_class, std::string(error.message), std::nullopt};
  if (note.evaluating) {
    answer.failing_node = note.node;
  }
  return answer;
}

}  // namespace integrale
