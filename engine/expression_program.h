// An integrand of the user's own, compiled: a program of steps in postfix order over a stack of
// Reals, which one parser (expression/) writes and two evaluators read, the engine's in Real
// (engine/expression_kernel.h) and the analysis' in MPFR for the true value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/real.h"

namespace integrale {

enum class Operation : std::uint8_t {
  kVariable,  // pushes x
  kConstant,  // pushes the step's value
  // Two operands, the first pushed first.
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kPower,  // the real power: first^second
  // One operand.
  kNegate,
  kIntegerPower,  // operand^n by the engine's x^n (engine/integrand_kernels.h)
  kSqrt,
  kSin,
  kCos,
  kTan,
  kAsin,
  kAcos,
  kAtan,
  kSinh,
  kCosh,
  kTanh,
  kExp,
  kLn,
  kLog10,
  kAbs,
};

struct Step {
  Operation operation;
  std::int32_t exponent = 0;  // kIntegerPower's n
  Real value = 0;             // kConstant's number
};

// The steps, the deepest stack they need and the cost of one evaluation in the rules' units
// (about one elementary function; engine/node_sums.h).
struct ExpressionProgram {
  std::vector<Step> steps;
  std::size_t stack_depth = 0;
  std::uint64_t cost = 0;

  // Throws std::invalid_argument when a step would find too few operands or the steps do not
  // leave exactly one value: only a fault of the program's writer comes there.
  static ExpressionProgram Of(std::vector<Step> steps);
};

}  // namespace integrale
