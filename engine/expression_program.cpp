#include "engine/expression_program.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "engine/power.h"

namespace integrale {

namespace {

// The table's cost, and x^n's product chain, which costs as the fifth integrand's.
std::uint64_t CostOf(const Step& step) {
  const std::uint64_t cost = OperationOf(step.operation).cost;
  return step.operation == Operation::kIntegerPower ? cost + FactorCount(step.exponent) / 16 : cost;
}

bool IsPush(const RunStep& step) {
  return step.form == Form::kPushVariable || step.form == Form::kPushConstant;
}

// The postfix steps as the accumulator machine runs them. A push right before a two-operand
// step is its right operand; a left operand that a push gave, with a computed right operand
// above it, is taken from the push, which then leaves the run (it would only have waited on the
// stack). Pushes never fail, so every operation keeps its order and its errors.
std::vector<RunStep> RunStepsOf(const std::vector<Step>& steps) {
  constexpr std::size_t kComputed = SIZE_MAX;
  std::vector<RunStep> run;
  std::vector<bool> removed;
  std::vector<std::size_t> slots;  // for each value, the run step that pushed it, or kComputed
  for (const Step& step : steps) {
    const std::size_t operands = OperationOf(step.operation).operands;
    if (operands == 0) {
      slots.push_back(run.size());
      run.push_back(RunStep{
          step.operation,
          step.operation == Operation::kVariable ? Form::kPushVariable : Form::kPushConstant, 0,
          step.value});
      removed.push_back(false);
    } else if (operands == 1) {
      run.push_back(RunStep{step.operation, Form::kUnary, step.exponent, 0});
      removed.push_back(false);
      slots.back() = kComputed;
    } else if (IsPush(run.back()) && slots.back() == run.size() - 1) {
      RunStep& push = run.back();
      push.form =
          push.form == Form::kPushVariable ? Form::kAccWithVariable : Form::kAccWithConstant;
      push.operation = step.operation;
      slots.pop_back();
      slots.back() = kComputed;
    } else {
      slots.pop_back();
      RunStep binary{step.operation, Form::kStackWithAcc, 0, 0};
      if (const std::size_t left = slots.back(); left != kComputed) {
        binary.form =
            run[left].form == Form::kPushVariable ? Form::kVariableWithAcc : Form::kConstantWithAcc;
        binary.value = run[left].value;
        removed[left] = true;
      }
      run.push_back(binary);
      removed.push_back(false);
      slots.back() = kComputed;
    }
  }
  std::vector<RunStep> kept;
  for (std::size_t i = 0; i < run.size(); ++i) {
    if (!removed[i]) {
      kept.push_back(run[i]);
    }
  }
  return kept;
}

std::size_t RunDepthOf(const std::vector<RunStep>& run) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  for (const RunStep& step : run) {
    if (IsPush(step)) {
      deepest = std::max(deepest, ++depth);
    } else if (step.form == Form::kStackWithAcc) {
      --depth;
    }
  }
  return deepest;
}

// Steps an interpreter runs in about the time of one elementary function.
constexpr std::uint64_t kStepsPerCostUnit = 8;

}  // namespace

ExpressionProgram ExpressionProgram::Of(std::vector<Step> steps) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  std::uint64_t cost = 0;
  for (const Step& step : steps) {
    if (static_cast<std::size_t>(step.operation) >= kOperations.size()) {
      throw std::invalid_argument("an expression step of no operation");
    }
    const std::size_t operands = OperationOf(step.operation).operands;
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
  std::vector<RunStep> run = RunStepsOf(steps);
  const std::size_t run_depth = RunDepthOf(run);
  return ExpressionProgram(std::move(steps), deepest, cost, std::move(run), run_depth);
}

}  // namespace integrale
