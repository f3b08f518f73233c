/*
 * Integrates one case given as text and formats the outcome as plain lines or JSON.
 * RunAdaptiveCase reads the integrand and both limits, and goes on to integrate only if none of
 * them raised an error. The formatting functions work on the finished result and compute nothing.
 * AdaptiveJson does not look at input_error, so a caller must deal with that before asking for the
 * document.
 */
#include "tools/adaptive.h"

#include <cstddef>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "commands/calculate_command.h"
#include "commands/case_expression.h"
#include "numtext/number_text.h"

namespace integrale {

namespace {

constexpr Real kInfinity = std::numeric_limits<Real>::infinity();

// Only the first argument is lowered, so the second must already be in lower case. Just A to Z are
// mapped, whatever the locale: "INF" matches "inf".
bool SameWordAnyCase(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != lower_word[i]) {
      return false;
    }
  }
  return true;
}

// A limit as the window reads a number, or a word of infinity, which only this mode takes, or
// the value the tool computed for it.
Real ReadLimit(const std::string& text, const std::optional<Real>& value) {
  // A value already computed wins, and the text is then not read at all.
  if (value) {
    return *value;
  }
  const std::optional<Real> infinity = InfinityOfWord(text);
  // The words are tried first because the number reader does not know them. What it raises for
  // other text is caught in RunAdaptiveCase.
  return infinity ? *infinity : ParseRealText(text);
}

nlohmann::ordered_json CaseJson(const CaseValues& read, const AdaptiveTolerance& tolerance) {
  // An expression stands in place of the choice and its exponent, as in the table's document.
  nlohmann::ordered_json document =
      read.integrand.Choice() != nullptr
          ? nlohmann::ordered_json{{"funzione", read.integrand.Choice()->choice},
                                   {"esponente", read.integrand.Choice()->exponent}}
          : nlohmann::ordered_json{{"espressione", read.integrand.Name()}};
  // ordered_json keeps the order of insertion, so these keys follow those of the integrand. The
  // limits are written as text since a JSON number cannot be infinite.
  document.update(nlohmann::ordered_json{{"a", ExactRealText(read.a)},
                                         {"b", ExactRealText(read.b)},
                                         {"tolleranza", ExactRealText(tolerance.relative)}});
  return document;
}

}  // namespace

std::optional<Real> InfinityOfWord(std::string_view text) {
  Real sign = 1;
  // At most one sign is taken off: "-INF" gives minus infinity, while "+-inf" leaves "-inf", which
  // matches no word. An empty text or a lone sign matches none either.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    sign = text.front() == '-' ? -1 : 1;
    text.remove_prefix(1);
  }
  for (const std::string_view word : {"inf", "infinito"}) {
    if (SameWordAnyCase(text, word)) {
      return sign * kInfinity;
    }
  }
  return std::nullopt;
}

AdaptiveAnswer RunAdaptiveCase(const CaseInput& input, const AdaptiveTolerance& tolerance) {
  AdaptiveAnswer answer;
  CalculatorFields fields;
  fields.Edit8 = input.choice;
  fields.Edit1 = input.exponent;
  CalculatorValues values;
  // The order of the statements decides which error is reported: with both a bad choice and a bad
  // lower limit, the answer carries that of the choice.
  const std::optional<CaseError> error = CatchCaseError([&](NodeNote& /*note*/) {
    answer.read.integrand =
        input.expression ? CaseIntegrand::OfExpression(CompileCaseExpression(*input.expression))
                         : ReadChoice(fields, values);
    answer.read.a = ReadLimit(input.lower, input.lower_value);
    answer.read.b = ReadLimit(input.upper, input.upper_value);
  });
  if (error) {
    answer.input_error = error->Text();
    return answer;
  }
  // Runs outside the catcher above: a failure while integrating is found in outcome.failure and
  // leaves input_error empty.
  answer.outcome = AdaptiveIntegral(answer.read.integrand, answer.read.a, answer.read.b, tolerance);
  return answer;
}

std::string AdaptiveText(const AdaptiveOutcome& outcome, NumberStyle style) {
  return "INTEGRALE(Quadratura adattiva)= " + RealText(outcome.value, style) +
         "\nErrore stimato = " + DifferenceText(outcome.error, style) +
         "\nValutazioni = " + std::to_string(outcome.evaluations) +
         "\nMetodo = " + std::string(AdaptiveMethodName(outcome.method)) + "\n";
}

std::string ToleranceMissedText(const AdaptiveOutcome& outcome, const AdaptiveTolerance& tolerance,
                                NumberStyle style) {
  return "errore stimato " + DifferenceText(outcome.error, style) + ", tolleranza relativa " +
         RealText(tolerance.relative, style);
}

std::string AdaptiveJson(const AdaptiveAnswer& answer, const AdaptiveTolerance& tolerance) {
  nlohmann::ordered_json document = CaseJson(answer.read, tolerance);
  const AdaptiveOutcome& outcome = answer.outcome;
  // A missed tolerance is not a failure: the value is still written, with "tolleranza_raggiunta"
  // false.
  if (outcome.Ok()) {
    document.update(nlohmann::ordered_json{{"valore", ExactRealText(outcome.value)},
                                           {"stima_errore", ExactRealText(outcome.error)},
                                           {"valutazioni", outcome.evaluations},
                                           {"metodo", AdaptiveMethodName(outcome.method)},
                                           {"tolleranza_raggiunta", outcome.reached}});
  } else {
    // Relies on failure being set whenever Ok() is false.
    const CaseError& failure = *outcome.failure;
    document["errore"] = {
        {"classe", failure.ClassName()},
        {"testo", failure.Text()},
        {"nodo", failure.failing_node ? nlohmann::ordered_json(ExactRealText(*failure.failing_node))
                                      : nlohmann::ordered_json(nullptr)}};
  }
  // The texts may hold bytes that are not valid UTF-8. The replace handler writes a substitute
  // character for them, where the default one would throw; valid non-ASCII characters stay
  // unescaped.
  return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace integrale
