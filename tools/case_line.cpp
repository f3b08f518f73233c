/*
 * Turns a line of text into a case, and an answer into a line of text. SplitCaseLine yields either
 * an input or the reason there is none; AppendProblemLine writes such a reason, AppendAnswerLine
 * the answer of a case that was run. Both add to the end of the caller's string, keep what it
 * already holds and finish with one newline.
 */
#include "tools/case_line.h"

#include <algorithm>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <utility>

#include "base/utf8.h"

namespace integrale {

namespace {

constexpr std::size_t kFieldCount = 5;

// A line of junk may hold bytes that are no UTF-8: they are replaced, not refused.
std::string Dumped(const nlohmann::ordered_json& document) {
  return document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string ErrorJson(std::string_view error_class, std::string_view text) {
  return Dumped({{"errore", {{"classe", error_class}, {"testo", text}}}});
}

// A case's error also says where the integrand failed, as --adattiva's does: null for none.
std::string CaseErrorJson(const CaseError& error) {
  return Dumped(
      {{"errore",
        {{"classe", error.ClassName()},
         {"testo", error.Text()},
         {"nodo", error.failing_node ? nlohmann::ordered_json(ExactRealText(*error.failing_node))
                                     : nlohmann::ordered_json(nullptr)}}}});
}

}  // namespace

CaseLine SplitCaseLine(std::string_view line, LineForm form, NodePlacement nodes) {
  // A line of just a carriage return becomes empty here, so the next test counts it as blank.
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  if (line.empty()) {
    return {std::nullopt, kBlankLineText};
  }
  const bool expressions = form == LineForm::kExpressions;
  const std::size_t field_count = expressions ? kFieldCount - 1 : kFieldCount;
  // n tabs separate n + 1 fields, so five tabs already make six fields in the five-field form,
  // even when the last is empty.
  if (static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')) >= field_count) {
    return {std::nullopt, expressions ? kTooManyExpressionFieldsText : kTooManyFieldsText};
  }
  CaseInput input;
  input.nodes = nodes;
  std::string expression;
  std::string* const choice_fields[] = {&input.choice, &input.exponent, &input.lower, &input.upper,
                                        &input.steps};
  std::string* const expression_fields[] = {&expression, &input.lower, &input.upper, &input.steps};
  // Both forms share the loop below; the table chosen here alone decides which member each
  // position fills.
  std::string* const* const order = expressions ? expression_fields : choice_fields;
  for (std::size_t i = 0; i < field_count && !line.empty(); ++i) {
    const std::size_t tab = line.find('\t');
    *order[i] = std::string(line.substr(0, tab));
    // Without a further tab the field was the rest of the line, and all of it is dropped: npos + 1
    // would wrap to 0 and copy the same text into the following fields. "3\t\t0" gives choice "3",
    // an empty exponent and lower "0", then the loop ends with upper and steps still empty.
    line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
  }
  // Assigned even when the text is empty, and left untouched in the choice form.
  if (expressions) {
    input.expression = std::move(expression);
  }
  return {std::move(input), ""};
}

void AppendAnswerLine(const CaseAnswer& answer, const AnswerFormat& format, std::string& out) {
  // S is the one the calculation formed and showed, not formed again here.
  const CaseOutcome& outcome = answer.outcome;
  if (format.json) {
    // ordered_json keeps insertion order, so T, M and S are written in this order; the results are
    // dereferenced only once Ok() holds.
    out += answer.Ok() ? nlohmann::ordered_json{{"T", ExactRealText(*outcome.closed)},
                                                {"M", ExactRealText(*outcome.open)},
                                                {"S", ExactRealText(*outcome.interpolated)}}
                             .dump()
                       : CaseErrorJson(*outcome.error);
  } else if (!answer.Ok()) {
    // The text may quote the line's own bytes: a NUL or a byte that is no UTF-8 is escaped.
    AppendEscapedText(out, outcome.error->Text());
  } else if (format.numbers == NumberStyle::Exact) {
    out += ExactRealText(*outcome.closed);
    out += '\t';
    out += ExactRealText(*outcome.open);
    out += '\t';
    out += ExactRealText(*outcome.interpolated);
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
    AppendEscapedText(out, problem);
  }
  out += '\n';
}

}  // namespace integrale
