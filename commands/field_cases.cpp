/*
 * Answers a batch of field texts in parallel, from columns or from a list, through one template
 * that needs only size() and indexing.
 */
#include "commands/field_cases.h"

#include "commands/case_chunks.h"

namespace integrale {

CaseInput FieldColumns::operator[](std::size_t i) const {
  // An empty expression column stands for no expressions at all and must not be indexed.
  return {choice[i], exponent[i], lower[i],
          upper[i],  steps[i],    expression.empty() ? std::nullopt : expression[i],
          nodes};
}

namespace {

template <class Cases>
std::vector<CaseAnswer> AnswersOf(const Cases& cases) {
  std::vector<CaseAnswer> answers(cases.size());
  // Each case writes only its own element of a vector sized beforehand, so no lock is needed.
  auto answer = [&cases, &answers](std::size_t i) { answers[i] = RunCase(cases[i]); };
  RunCasesInChunks(cases.size(), answer);
  return answers;
}

}  // namespace

std::vector<CaseAnswer> RunFieldCases(const FieldColumns& cases) {
  return AnswersOf(cases);
}

std::vector<CaseAnswer> RunFieldCases(std::span<const CaseInput> cases) {
  return AnswersOf(cases);
}

}  // namespace integrale
