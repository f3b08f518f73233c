// The integral to a tolerance, in the engine's 80-bit arithmetic: Boost.Math's double-exponential
// rules for the interval's shape, and an adaptive Gauss–Kronrod rule where they cannot reach the
// tolerance. The integrand is the case's own (a choice, an expression, a caller's function),
// evaluated checked as the rules evaluate it: a value that is not finite at a node is the error,
// with the window's class and text and that node. No method evaluates the end points, so a
// function that is not defined there (sin(x)/x at 0, √x·ln x at 0) still has its integral.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/real.h"
#include "commands/case_error.h"
#include "commands/case_integrand.h"

namespace integrale {

enum class AdaptiveMethod : std::uint8_t {
  kTanhSinh,      // a finite interval: end-point singularities cost it little
  kExpSinh,       // one infinite end
  kSinhSinh,      // both ends infinite
  kGaussKronrod,  // where the method of the interval could not reach the tolerance
};

// "tanh-sinh", "exp-sinh", "sinh-sinh", "gauss-kronrod".
std::string_view AdaptiveMethodName(AdaptiveMethod method);

struct AdaptiveTolerance {
  // Met when the error estimate is at most max(absolute, relative·|value|), as SciPy's quad.
  Real absolute = 1e-18L;
  Real relative = 1e-18L;
  // The most subintervals of the Gauss–Kronrod rule.
  std::size_t limit = 200;
};

inline constexpr AdaptiveTolerance kDefaultAdaptiveTolerance{};

struct AdaptiveOutcome {
  Real value = 0;
  Real error = 0;  // the method's estimate of |value − integral|
  std::uint64_t evaluations = 0;
  AdaptiveMethod method = AdaptiveMethod::kTanhSinh;
  bool reached = false;  // whether error meets the tolerance
  // What ended the integral, if anything did: value and error then mean nothing.
  std::optional<CaseError> failure;

  bool Ok() const { return !failure.has_value(); }
};

// ∫ f over [a, b], a and b finite or infinite (not NaN: std::invalid_argument), b < a the
// negated integral over [b, a]. Stopped passes through (the caller's stop request of its call,
// engine/call_limits.h), checked every few evaluations. Leaves the floating-point environment
// clean.
AdaptiveOutcome AdaptiveIntegral(const CaseIntegrand& integrand, Real a, Real b,
                                 const AdaptiveTolerance& tolerance = kDefaultAdaptiveTolerance);

}  // namespace integrale
