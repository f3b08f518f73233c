#include "tools/case_line.h"

#include <cstddef>

namespace integrale {

CaseInput SplitCaseLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  std::string CaseInput::*const order[] = {&CaseInput::choice, &CaseInput::exponent,
                                           &CaseInput::lower, &CaseInput::upper, &CaseInput::steps};
  CaseInput input;
  for (std::size_t i = 0; i < std::size(order) && !line.empty(); ++i) {
    const std::size_t tab = i + 1 < std::size(order) ? line.find('\t') : std::string_view::npos;
    input.*order[i] = std::string(line.substr(0, tab));
    line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
  }
  return input;
}

void AppendAnswerLine(const CaseAnswer& answer, std::string& out) {
  if (answer.ok) {
    out += answer.closed;
    out += '\t';
    out += answer.open;
    out += '\t';
    out += answer.interpolated;
  } else {
    out += answer.error;
  }
  out += '\n';
}

}  // namespace integrale
