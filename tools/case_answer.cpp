/*
 * Carries one case from its texts to an answer holding either three result texts or an error's
 * text and class. RunCase moves the texts into the fields, lets Calculate work on them and moves
 * the results out; what is thrown on the way goes to ReportCurrentError. ValuesRead comes
 * afterwards and reads the input again, so its caller must have kept a copy.
 */
#include "tools/case_answer.h"

#include <exception>
#include <new>
#include <utility>

#include "base/errors.h"
#include "base/real.h"
#include "commands/error_box_text.h"
#include "numtext/number_text.h"

namespace integrale {

namespace {

// Errors from outside our own classes are reported in our terms, as the window reports them.
void ReportCurrentError(CaseAnswer& answer) {
  const auto report = [&answer](const Exception& error) {
    answer.error = ErrorBoxText(error);
    answer.error_class = std::string(error.ClassName());
  };
  try {
    // Rethrows the exception being handled so that the clauses below can sort it by type; outside
    // a catch block this would call std::terminate.
    throw;
  } catch (const EConvertError& error) {
    // This clause must stay ahead of the one for Exception, which would otherwise take the error
    // and leave the flag unset.
    answer.input_error = true;
    report(error);
  } catch (const Exception& error) {
    report(error);
  } catch (const std::bad_alloc&) {
    report(EOutOfMemory());
  } catch (const std::exception& error) {
    report(Exception(error.what()));
  } catch (...) {
    report(Exception("Unknown error"));
  }
}

}  // namespace

CaseAnswer RunCase(CaseInput input) {
  CalculatorFields fields;
  fields.Edit8 = std::move(input.choice);
  fields.Edit1 = std::move(input.exponent);
  fields.Edit3 = std::move(input.lower);
  fields.Edit4 = std::move(input.upper);
  fields.Edit5 = std::move(input.steps);
  CaseAnswer answer;
  try {
    Calculate(fields, answer.values);
    answer.ok = true;
    answer.closed = std::move(fields.Edit2);
    answer.open = std::move(fields.Edit6);
    answer.interpolated = std::move(fields.Edit7);
  } catch (...) {
    ReportCurrentError(answer);
    ResetFloatEnvironment();
  }
  return answer;
}

CaseValues ValuesRead(const CaseInput& input, const CaseAnswer& answer) {
  const CalculatorValues& read = answer.values;
  // The exponent's text passed the window's step 1, so it is an integer (or empty, 0).
  const std::int32_t exponent = input.exponent.empty() ? 0 : ParseIntegerText(input.exponent);
  return {read.FunctionChoice, exponent, read.LowerBound, read.UpperBound, read.StepCount};
}

}  // namespace integrale
