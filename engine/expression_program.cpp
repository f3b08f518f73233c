#include "engine/expression_program.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/power.h"

namespace integrale {

namespace {

// How many operands a step takes off the stack before it pushes its one result.
std::size_t OperandsOf(Operation operation) {
  switch (operation) {
    case Operation::kVariable:
    case Operation::kConstant:
      return 0;
    case Operation::kAdd:
    case Operation::kSubtract:
    case Operation::kMultiply:
    case Operation::kDivide:
    case Operation::kPower:
      return 2;
    default:
      return 1;
  }
}

// Square root and absolute value are single instructions, as cheap as the rules' own additions;
// a product chain of x^n costs as the fifth integrand's; the real power is two functions.
std::uint64_t CostOf(const Step& step) {
  switch (step.operation) {
    case Operation::kVariable:
    case Operation::kConstant:
    case Operation::kAdd:
    case Operation::kSubtract:
    case Operation::kMultiply:
    case Operation::kDivide:
    case Operation::kNegate:
    case Operation::kSqrt:
    case Operation::kAbs:
      return 0;
    case Operation::kIntegerPower:
      return FactorCount(step.exponent) / 16;
    case Operation::kPower:
      return 2;
    default:
      return 1;
  }
}

// Steps an interpreter runs in about the time of one elementary function.
constexpr std::uint64_t kStepsPerCostUnit = 8;

}  // namespace

ExpressionProgram ExpressionProgram::Of(std::vector<Step> steps) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  std::uint64_t cost = 0;
  for (const Step& step : steps) {
    const std::size_t operands = OperandsOf(step.operation);
    if (depth < operands) {
      throw std::invalid_argument("an expression step without its operands");
    }
    depth = depth - operands + 1;
    deepest = std::max(deepest, depth);
    cost += CostOf(step);
  }
  if (depth != 1) {
    throw std::invalid_argument("an expression program that leaves no single value");
  }
  cost += steps.size() / kStepsPerCostUnit;
  return ExpressionProgram{std::move(steps), deepest, cost};
}

}  // namespace integrale
