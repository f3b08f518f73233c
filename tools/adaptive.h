// --adattiva: the integral to a tolerance (analysis/adaptive_integral.h) of the case that the
// window's fields describe, its limits also infinite, and the texts that the tool writes of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "analysis/adaptive_integral.h"
#include "base/real.h"
#include "commands/calculator_case.h"
#include "tools/number_style.h"

namespace integrale {

// The infinity that a limit's word names, in either case: "inf", "infinito", each also after
// "+" or "-"; none for any other text, which the window reads as a number.
std::optional<Real> InfinityOfWord(std::string_view text);

struct AdaptiveAnswer {
  // The error box's text of a text that is no number or no expression: then nothing was
  // integrated and the rest means nothing.
  std::optional<std::string> input_error;
  // The integrand, a and b as read; N is not read.
  CaseValues read;
  AdaptiveOutcome outcome;
};

// Reads the integrand and the limits as the window reads its fields, in its order (the exponent,
// the choice, a, b), a word of infinity in place of a number; then integrates. Every error of
// the case is the answer's; the floating-point environment is clean after either.
AdaptiveAnswer RunAdaptiveCase(const CaseInput& input, const AdaptiveTolerance& tolerance);

// "INTEGRALE(Quadratura adattiva)= …", "Errore stimato = …", "Valutazioni = …", "Metodo = …",
// one line each: the value as the window writes a result, the estimate as the table writes its
// estimates, or both in full in the exact style.
std::string AdaptiveText(const AdaptiveOutcome& outcome, NumberStyle style);

// What stands after "tolleranza non raggiunta: ", for a warning on standard error.
std::string ToleranceMissedText(const AdaptiveOutcome& outcome, const AdaptiveTolerance& tolerance,
                                NumberStyle style);

// One JSON document: the case as the table's names it ("funzione" and "esponente", or
// "espressione"; "a", "b"), "tolleranza", then "valore", "stima_errore", "valutazioni", "metodo",
// "tolleranza_raggiunta", or "errore" with its "classe", "testo" and "nodo" (null when the
// integrand raised none). Every number as its exact text.
std::string AdaptiveJson(const AdaptiveAnswer& answer, const AdaptiveTolerance& tolerance);

}  // namespace integrale
