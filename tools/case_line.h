// The line format of --batch: five field texts separated by tabs in, three result texts
// separated by tabs (or the error box's text) out.
#pragma once

#include <string>
#include <string_view>

#include "tools/case_answer.h"

namespace integrale {

// Choice, exponent, a, b and N, in this order; missing trailing fields are empty. A tab after
// the fourth separator stays in N's text, and one carriage return before the end of the line is
// the line's ending, not text.
CaseInput SplitCaseLine(std::string_view line);

// Appends the answer's line, newline included: "T\tM\tS" or the error box's text.
void AppendAnswerLine(const CaseAnswer& answer, std::string& out);

}  // namespace integrale
