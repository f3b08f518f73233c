// One calculation of the window on numbers: T, M and S by the engine's own rules, bit for bit
// and error for error as the window computes them, and, when it fails in an evaluation of the
// integrand, the node at which it failed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/real.h"
#include "commands/calculate_command.h"
#include "commands/calculator_case.h"
#include "commands/case_integrand.h"

namespace integrale {

// The numbers the window's fields hold once they are read: the choice already within 1 to 5;
// or, in place of the choice and the exponent, a compiled expression or a function of the
// caller's (engine/block_integrand.h), which outlives every use of the values.
struct CaseValues {
  std::int32_t choice = 1;
  std::int32_t exponent = 0;
  Real a = 0;
  Real b = 0;
  std::int32_t steps = 4;
  SharedExpression expression = nullptr;
  const BlockIntegrand* function = nullptr;
};

// The numbers that a calculation of the window read from its fields.
CaseValues CaseValuesOf(const CalculatorValues& read);
// The same with the case's expression, if it had one.
CaseValues CaseValuesOf(const CaseAnswer& answer);

// An error of the calculation, as the error object carried it (base/errors.h).
struct CalculationError {
  std::string class_name;  // "EOverflow"
  std::string message;     // "Floating point overflow", without the error box's period
};

// What the calculation reached: T, then M, then S = (2M + T)/3, each set once computed. On an
// error the values computed before it stay; failing_node is the abscissa whose evaluation
// raised it, and stays empty for an error of the rules' own arithmetic (the step h, an abscissa,
// a sum, the combination).
struct CalculationOutcome {
  std::optional<Real> closed;
  std::optional<Real> open;
  std::optional<Real> interpolated;
  std::optional<CalculationError> error;
  std::optional<Real> failing_node;

  bool Ok() const { return !error.has_value(); }
};

// Runs the calculation; catches the engine's errors (base/errors.h) into the outcome and leaves
// the floating-point environment clean after them. The integrand is run by the rules of the
// window's Calculate, with an evaluator that notes the node it is at: the failing node is the
// node the calculation really reached.
CalculationOutcome RunCalculation(const CaseValues& values);

}  // namespace integrale
