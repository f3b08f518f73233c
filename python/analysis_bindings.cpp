#include "python/analysis_bindings.h"

#include <utility>

#include "base/errors.h"
#include "commands/error_box_text.h"
#include "tools/chosen_integrand.h"
#include "tools/exact_integral.h"

namespace integrale {

ExactAnswer ExactAnswerOf(std::int32_t choice, std::int32_t exponent, Real a, Real b) {
  const ExactIntegral exact = ExactIntegralOf(choice, exponent, a, b);
  ResetFloatEnvironment();
  switch (exact.kind) {
    case ExactKind::Value:
      return {"value", exact.value};
    case ExactKind::None:
      return {"none", 0};
    case ExactKind::Divergent:
      return {"divergent", 0};
    case ExactKind::OutOfRange:
      break;
  }
  return {"out of range", 0};
}

std::optional<NodeAnswer> FailingNodeOf(std::int32_t choice, std::int32_t exponent, Real a, Real b,
                                        std::int32_t steps) {
  const std::optional<FailingNode> node = FindFailingNode(choice, exponent, a, b, steps);
  ResetFloatEnvironment();
  if (!node) {
    return std::nullopt;
  }
  // The search reports the error box's text; its class follows from it.
  std::string error_class = "Exception";
  if (node->error == ErrorBoxText(EZeroDivide())) {
    error_class = "EZeroDivide";
  } else if (node->error == ErrorBoxText(EOverflow())) {
    error_class = "EOverflow";
  } else if (node->error == ErrorBoxText(EInvalidOp())) {
    error_class = "EInvalidOp";
  }
  return NodeAnswer{node->x, std::move(error_class), node->error};
}

}  // namespace integrale
