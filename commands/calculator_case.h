// One case of the window's calculation, run from the texts of its five input fields: what a
// press of "Calcola" on a fresh window shows, and the numbers behind it. The command-line tool
// and the Python module run every case of texts through here.
#pragma once

#include <optional>
#include <string>

#include "base/real.h"
#include "commands/calculate_command.h"
#include "commands/case_integrand.h"
#include "commands/window_error.h"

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
};

struct CaseAnswer {
  // The three result texts when the calculation succeeded (Edit2, Edit6, Edit7), else "".
  std::string closed;
  std::string open;
  std::string interpolated;
  // The window's values as the calculation left them: the numbers it read (the exponent
  // included), then T, M and S as far as it got.
  CalculatorValues values;
  // The expression of an expression case, once compiled: the integrand in place of the choice.
  SharedExpression expression;
  // The error that ended it, as the window names it, and the text of its error box; none when it
  // succeeded.
  std::optional<ErrorClass> error_class;
  std::string error;
  // The abscissa whose evaluation of the integrand raised the error; none for an error of a text
  // or of the rules' own arithmetic (the step h, an abscissa, a sum, the combination).
  std::optional<Real> failing_node;

  bool Ok() const { return !error_class.has_value(); }
  // The calculation stopped at a text that is not a number (steps 1 to 5) or not an expression,
  // before any rule ran: then the values below the one that failed are not meaningful.
  bool InputError() const {
    return error_class == ErrorClass::EConvertError || error_class == ErrorClass::EExpressionError;
  }
};

// Runs Calculate on a fresh window's fields filled with the input, on the compiled expression
// when the input has one (a text that is no expression fails first, as EExpressionError with
// its "espressione non valida: …"). Catches every error, reports
// it in the error box's words and resets the floating-point environment after it, as the
// window's error reporting does, so that the next calculation starts clean.
CaseAnswer RunCase(CaseInput input);

}  // namespace integrale
