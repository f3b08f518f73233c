// The error that ended a case, one value wherever a case is answered (the tool's lines, the
// library's tables, the Python module): its class, its message and, when the integrand raised
// it, the node. One function catches into it, so that every front end gives up alike: the
// caller's stop request passes through, everything else is the case's error, and the
// floating-point environment is clean after either.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "base/real.h"
#include "engine/noting_kernel.h"
#include "engine/stop_request.h"

namespace integrale {

struct CaseError {
  ErrorClass error_class = ErrorClass::Exception;
  // As the error object carries it, without the error box's period: "Floating point overflow".
  std::string message;
  // The abscissa whose evaluation of the integrand raised it; none for an error of a text or of
  // the rules' own arithmetic (the step h, an abscissa, a sum, the combination).
  std::optional<Real> failing_node;

  std::string_view ClassName() const { return ErrorClassName(error_class); }
  // The error box's text: the message and its period.
  std::string Text() const;
};

// Inside a catch block: the exception being handled as a case's error (commands/window_error.h),
// at the node the note holds while it is evaluating.
CaseError CurrentCaseError(const NodeNote& note);

// Runs compute(note) with a fresh note. Its error, if any, comes back as the case's, the
// floating-point environment reset after it as the window's error reporting resets it; Stopped
// (the caller's request, no error of the case) passes through, the environment reset too.
template <class Compute>
std::optional<CaseError> CatchCaseError(Compute&& compute) {
  NodeNote note;
  try {
    compute(note);
  } catch (const Stopped&) {
    ResetFloatEnvironment();
    throw;
  } catch (...) {
    CaseError error = CurrentCaseError(note);
    ResetFloatEnvironment();
    return error;
  }
  return std::nullopt;
}

}  // namespace integrale
