#include "tools/case_line.h"

#include <algorithm>
#include <cstddef>
#include <nlohmann/json.hpp>

namespace integrale {

namespace {

constexpr std::size_t kFieldCount = 5;

std::string ErrorJson(std::string_view error_class, std::string_view text) {
  // A line of junk may hold bytes that are no UTF-8: they are replaced, not refused.
  return nlohmann::ordered_json{{"errore", {{"classe", error_class}, {"testo", text}}}}.dump(
      -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

CaseLine SplitCaseLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  if (line.empty()) {
    return {std::nullopt, kBlankLineText};
  }
  if (static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')) >= kFieldCount) {
    return {std::nullopt, kTooManyFieldsText};
  }
  std::string CaseInput::*const order[kFieldCount] = {&CaseInput::choice, &CaseInput::exponent,
                                                      &CaseInput::lower, &CaseInput::upper,
                                                      &CaseInput::steps};
  CaseInput input;
  for (std::size_t i = 0; i < kFieldCount && !line.empty(); ++i) {
    const std::size_t tab = line.find('\t');
    input.*order[i] = std::string(line.substr(0, tab));
    line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
  }
  return {std::move(input), ""};
}

void AppendAnswerLine(const CaseAnswer& answer, const AnswerFormat& format, std::string& out) {
  // S is the one the window formed and showed, not formed again here.
  const CalculatorValues& values = answer.values;
  if (format.json) {
    out += answer.Ok() ? nlohmann::ordered_json{{"T", ExactRealText(values.ClosedResult)},
                                                {"M", ExactRealText(values.OpenResult)},
                                                {"S", ExactRealText(values.InterpolatedResult)}}
                             .dump()
                       : ErrorJson(ErrorClassName(*answer.error_class), answer.error);
  } else if (!answer.Ok()) {
    out += answer.error;
  } else if (format.numbers == NumberStyle::Exact) {
    out += ExactRealText(values.ClosedResult);
    out += '\t';
    out += ExactRealText(values.OpenResult);
    out += '\t';
    out += ExactRealText(values.InterpolatedResult);
  } else {
    out += answer.closed;
    out += '\t';
    out += answer.open;
    out += '\t';
    out += answer.interpolated;
  }
  out += '\n';
}

void AppendProblemLine(std::string_view problem, const AnswerFormat& format, std::string& out) {
  if (format.json) {
    out += ErrorJson(kLineErrorClass, problem);
  } else {
    out += problem;
  }
  out += '\n';
}

}  // namespace integrale
