// An integrand of the user's own, compiled: a program of steps in postfix order over a stack of
// Reals, which one parser (expression/) writes and two evaluators read, the engine's in Real
// (engine/expression_kernel.h) and the analysis' in MPFR for the true value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "base/real.h"
#include "engine/expression_operations.h"

namespace integrale {

struct Step {
  Operation operation;
  std::int32_t exponent = 0;  // kIntegerPower's n
  Real value = 0;             // kConstant's number
};

// Where a step of the engine's run finds its operands. The run keeps the last value in a
// register (the accumulator) and the others on a stack; a push of x or of a constant right
// before the operation that takes it becomes that operation's operand.
enum class Form : std::uint8_t {
  kPushVariable,     // the accumulator onto the stack, x into it
  kPushConstant,     // the accumulator onto the stack, the value into it
  kUnary,            // acc = f(acc)
  kStackWithAcc,     // acc = pop op acc
  kAccWithVariable,  // acc = acc op x
  kAccWithConstant,  // acc = acc op value
  kVariableWithAcc,  // acc = x op acc
  kConstantWithAcc,  // acc = value op acc
};

struct RunStep {
  Operation operation;
  Form form;
  std::int32_t exponent = 0;
  Real value = 0;
};

struct ExpressionKernel;

// The steps, the deepest stack they need and the cost of one evaluation in the rules' units
// (about one elementary function; engine/node_sums.h); and the same operations, in the same
// order, in the form the engine runs them, which only the engine's kernel reads. Immutable once
// made, so that the run always says what the steps say.
class ExpressionProgram {
 public:
  // Throws std::invalid_argument when a step would find too few operands or the steps do not
  // leave exactly one value: only a fault of the program's writer comes there.
  static ExpressionProgram Of(std::vector<Step> steps);

  std::span<const Step> Steps() const { return steps_; }
  std::size_t StackDepth() const { return stack_depth_; }
  std::uint64_t Cost() const { return cost_; }

 private:
  friend struct ExpressionKernel;

  ExpressionProgram(std::vector<Step> steps, std::size_t stack_depth, std::uint64_t cost,
                    std::vector<RunStep> run_steps, std::size_t run_depth)
      : steps_(std::move(steps)),
        stack_depth_(stack_depth),
        cost_(cost),
        run_steps_(std::move(run_steps)),
        run_depth_(run_depth) {}

  std::vector<Step> steps_;
  std::size_t stack_depth_ = 0;
  std::uint64_t cost_ = 0;
  std::vector<RunStep> run_steps_;
  std::size_t run_depth_ = 0;
};

}  // namespace integrale
