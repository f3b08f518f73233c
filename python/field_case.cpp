/*
 * Runs the calculator's command once on texts from Python and packs the outcome into one answer.
 * The input texts move into fresh fields, Calculate works on those fields and on a separate set of
 * values, and both are then read into the answer. An exception is instead translated to a class
 * name and a box text.
 */
#include "python/field_case.h"

#include <exception>
#include <new>
#include <utility>

#include "base/errors.h"
#include "base/real.h"
#include "commands/calculate_command.h"
#include "commands/error_box_text.h"
#include "engine/quadrature.h"

namespace integrale {

namespace {

void SetError(const Exception& error, FieldAnswer& answer) {
  answer.error_class = std::string(error.ClassName());
  answer.error = ErrorBoxText(error);
}

// Errors from outside our own classes are reported in our terms, as the window reports them.
void SetCurrentError(FieldAnswer& answer) {
  // Call this only from a catch block: the bare throw needs an exception in flight, and without
  // one the program terminates.
  try {
    throw;
  } catch (const Exception& error) {
    SetError(error, answer);
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so its handler must come before the general one.
    SetError(EOutOfMemory(), answer);
  } catch (const std::exception& error) {
    SetError(Exception(error.what()), answer);
  } catch (...) {
    SetError(Exception("Unknown error"), answer);
  }
}

}  // namespace

FieldAnswer RunFieldCase(FieldCase input) {
  CalculatorFields fields;
  fields.Edit8 = std::move(input.choice);
  fields.Edit1 = std::move(input.exponent);
  fields.Edit3 = std::move(input.lower);
  fields.Edit4 = std::move(input.upper);
  fields.Edit5 = std::move(input.steps);
  CalculatorValues values;
  FieldAnswer answer;
  try {
    Calculate(fields, values);
    answer.ok = true;
    answer.closed = std::move(fields.Edit2);
    answer.open = std::move(fields.Edit6);
    answer.interpolated = std::move(fields.Edit7);
    answer.closed_value = values.ClosedResult;
    answer.open_value = values.OpenResult;
    answer.interpolated_value = InterpolatedValue(values.ClosedResult, values.OpenResult);
  } catch (...) {
    SetCurrentError(answer);
    ResetFloatEnvironment();
  }
  return answer;
}

}  // namespace integrale
