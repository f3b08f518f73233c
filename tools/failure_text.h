// What the tool writes on standard error for a case that failed: the window's error line as it
// stands, then the node where the integrand failed, where there is one.
#pragma once

#include <string>

#include "commands/case_error.h"
#include "tools/number_style.h"

namespace integrale {

// The error box's text and "nodo che fallisce: x = …" where the integrand failed at a node, each
// line with its newline; the node in the style of the tool's other numbers.
std::string CaseFailureText(const CaseError& failure, NumberStyle style);

}  // namespace integrale
