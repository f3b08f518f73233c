// One case on numbers, the step that every front end takes once it has the numbers: T, M and
// S by the engine's own rules, bit for bit and error for error as the window computes them, and
// the error that ended it, with the node at which it failed where the integrand raised it.
#pragma once

#include <cstdint>
#include <optional>

#include "base/real.h"
#include "commands/case_error.h"
#include "commands/case_integrand.h"

namespace integrale {

// The numbers the window's fields hold once they are read, the integrand in place of the choice
// and the exponent, and how the rules place their nodes (the window walks them).
struct CaseValues {
  CaseIntegrand integrand;
  Real a = 0;
  Real b = 0;
  std::int32_t steps = 4;
  NodePlacement nodes = NodePlacement::kWalk;
};

// What the calculation reached: T, then M, then S = (2M + T)/3, each set once computed; on an
// error the values computed before it stay.
struct CaseOutcome {
  std::optional<Real> closed;
  std::optional<Real> open;
  std::optional<Real> interpolated;
  std::optional<CaseError> error;

  bool Ok() const { return !error.has_value(); }
};

// Runs the rules of the window's Calculate on the case (or with nodes from their index, as the
// case says), with an evaluator that notes the node it
// is at, so that the failing node is the node the calculation really reached; catches its error
// (commands/case_error.h) and leaves the floating-point environment clean.
CaseOutcome CalculateCase(const CaseValues& values);

}  // namespace integrale
