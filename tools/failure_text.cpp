/*
 * Joins the case's error text and, only where a failing node is set, that node's x.
 */
#include "tools/failure_text.h"

namespace integrale {

std::string CaseFailureText(const CaseError& failure, NumberStyle style) {
  std::string text = failure.Text() + "\n";
  if (failure.failing_node) {
    text += "nodo che fallisce: x = " + RealText(*failure.failing_node, style) + "\n";
  }
  return text;
}

}  // namespace integrale
