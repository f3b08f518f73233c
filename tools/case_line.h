// The line format of --batch: five field texts separated by tabs in, or with --espressioni an
// expression and three field texts; out, one line a case: three result texts separated by tabs,
// or an error text (which has no tab), or one JSON object.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commands/calculator_case.h"
#include "tools/number_style.h"

namespace integrale {

// The answers to lines that hold no case. Like the window's error texts they end with a period
// and have no tab, so that a reader tells an error from the three results by the tab alone.
inline constexpr const char* kBlankLineText = "Riga vuota: nessun caso da calcolare.";
inline constexpr const char* kTooManyFieldsText =
    "Riga con più di cinque campi separati da tabulazioni: nessun caso calcolato.";
inline constexpr const char* kTooManyExpressionFieldsText =
    "Riga con più di quattro campi separati da tabulazioni: nessun caso calcolato.";
inline constexpr const char* kOverlongLineText = "Riga di oltre 67108864 byte: non letta.";
// The class of these errors in a JSON answer, beside the window's "EConvertError" and others.
inline constexpr const char* kLineErrorClass = "riga";

// A line's case, or the text of the reason it holds none.
struct CaseLine {
  std::optional<CaseInput> input;
  std::string problem;
};

// What the fields of a line are.
enum class LineForm {
  kChoices,     // choice, exponent, a, b and N
  kExpressions  // the expression, a, b and N
};

// The fields of the form in their order; missing trailing fields are empty (an empty expression
// is refused as the compiler refuses it). One carriage return before the end of the line is the
// line's ending, not text. An empty line and a line with more fields than its form hold no case.
// The case's rules place their nodes as `nodes` says: no line says it, the command line does.
CaseLine SplitCaseLine(std::string_view line, LineForm form = LineForm::kChoices,
                       NodePlacement nodes = NodePlacement::kWalk);

struct AnswerFormat {
  NumberStyle numbers = NumberStyle::Window;
  bool json = false;
  // And the form of the lines that the answers are for, and how their rules place the nodes.
  LineForm lines = LineForm::kChoices;
  NodePlacement nodes = NodePlacement::kWalk;
};

// Appends the answer's line, newline included: "T\tM\tS" or the error box's text, its control
// bytes and bytes that are no UTF-8 written as \xNN; in JSON {"T":"…","M":"…","S":"…"} or
// {"errore":{"classe":"EInvalidOp","testo":"…","nodo":"0.5"}} ("nodo" null where the integrand
// failed at no node), the numbers as exact texts.
void AppendAnswerLine(const CaseAnswer& answer, const AnswerFormat& format, std::string& out);

// Appends the line of a line that holds no case, in the same format.
void AppendProblemLine(std::string_view problem, const AnswerFormat& format, std::string& out);

}  // namespace integrale
