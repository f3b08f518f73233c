// One case of the window's calculation, run from the texts of its five input fields: what a
// press of "Calcola" on a fresh window shows, and the numbers behind it. The command-line tool
// and the Python module run every case of texts through here.
#pragma once

#include <optional>
#include <string>

#include "base/real.h"
#include "commands/case_calculation.h"

namespace integrale {

// The texts of the five input fields, as typed: an empty text is an empty field. An expression,
// when there is one, stands in place of the choice and the exponent, which are then not read.
struct CaseInput {
  std::string choice;    // Edit8
  std::string exponent;  // Edit1
  std::string lower;     // Edit3
  std::string upper;     // Edit4
  std::string steps;     // Edit5
  std::optional<std::string> expression = std::nullopt;
  // Not a field: how the rules place their nodes; the window walks them.
  NodePlacement nodes = NodePlacement::kWalk;
  // A limit whose value the caller has already computed (the tool's constant expressions, "pi"):
  // its text is then not read. The window has none.
  std::optional<Real> lower_value = std::nullopt;
  std::optional<Real> upper_value = std::nullopt;
};

struct CaseAnswer {
  // The three result texts when the calculation succeeded (Edit2, Edit6, Edit7), else "".
  std::string closed;
  std::string open;
  std::string interpolated;
  // The numbers the texts were read into, as far as they were read: the integrand (the choice
  // with its exponent, or the compiled expression), a, b and N.
  CaseValues read;
  // T, M and S as far as the calculation got, and the error that ended it.
  CaseOutcome outcome;

  bool Ok() const { return outcome.Ok(); }
  const std::optional<CaseError>& Error() const { return outcome.error; }
  // The calculation stopped at a text that is not a number (steps 1 to 5) or not an expression,
  // before any rule ran: then the numbers below the one that failed are not meaningful.
  bool InputError() const {
    return outcome.error && (outcome.error->error_class == ErrorClass::EConvertError ||
                             outcome.error->error_class == ErrorClass::EExpressionError);
  }
};

// Reads the texts as a fresh window's Calculate reads its fields (a text that is no expression
// fails first, as EExpressionError with its "espressione non valida: …"), then calculates the
// case (commands/case_calculation.h) and writes its results as the window writes them. Every
// error is the answer's, the floating-point environment reset after it; only the caller's stop
// request passes through.
CaseAnswer RunCase(CaseInput input);

}  // namespace integrale
