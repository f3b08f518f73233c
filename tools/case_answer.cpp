#include "tools/case_answer.h"

#include <exception>
#include <new>
#include <utility>

#include "base/errors.h"
#include "base/real.h"
#include "commands/error_box_text.h"

namespace integrale {

namespace {

// Errors from outside our own classes are reported in our terms, as the window reports them.
std::string CurrentErrorText(bool& input_error) {
  try {
    throw;
  } catch (const EConvertError& error) {
    input_error = true;
    return ErrorBoxText(error);
  } catch (const Exception& error) {
    return ErrorBoxText(error);
  } catch (const std::bad_alloc&) {
    return ErrorBoxText(EOutOfMemory());
  } catch (const std::exception& error) {
    return ErrorBoxText(Exception(error.what()));
  } catch (...) {
    return ErrorBoxText(Exception("Unknown error"));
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
    answer.error = CurrentErrorText(answer.input_error);
    ResetFloatEnvironment();
  }
  return answer;
}

}  // namespace integrale
