// One calculation of the command-line tool: the five input texts go through the window's own
// Calculate, and the answer is what the window would show, the three result texts or the text
// of its error box.
#pragma once

#include <string>

#include "analysis/calculation.h"
#include "commands/calculate_command.h"

namespace integrale {

// The texts of the five input fields, as typed: an empty text is an empty field.
struct CaseInput {
  std::string choice;    // Edit8
  std::string exponent;  // Edit1
  std::string lower;     // Edit3
  std::string upper;     // Edit4
  std::string steps;     // Edit5
};

struct CaseAnswer {
  bool ok = false;
  // Set when the calculation stopped at a text that is not a number (steps 1 to 5), before any
  // rule ran: then no value of the window below is meaningful.
  bool input_error = false;
  std::string closed;        // Edit2
  std::string open;          // Edit6
  std::string interpolated;  // Edit7
  std::string error;         // the error box's text, "" when ok
  std::string error_class;   // the error's class, "EInvalidOp", "" when ok
  // The window's six values as the calculation left them.
  CalculatorValues values;
};

// Runs Calculate on a fresh window's fields filled with the input. Catches every error, reports
// it in the error box's words and resets the floating-point environment after it, as the
// window's error reporting does, so that the next calculation starts clean.
CaseAnswer RunCase(CaseInput input);

// The numbers the window read from the input, for the library: the answer must have got past
// its input texts.
CaseValues ValuesRead(const CaseInput& input, const CaseAnswer& answer);

}  // namespace integrale
