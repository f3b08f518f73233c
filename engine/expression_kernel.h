// The compiled expression as the rules take it: At<A>(x) in either arithmetic mode
// (base/arithmetic.h) and Cost(), as the five integrands' kernels (engine/integrand_kernels.h).
// The steps that the five integrands share with an expression call the very functions of their
// kernels, in their order, so that an expression written as one of them gives its bits and
// errors. Every result that is not finite is the failure; unchecked, a failure that the x87 unit
// does not flag itself (a library function's) leaves the invalid flag, so that the rules replay
// the block checked and find it.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "base/arithmetic.h"
#include "base/checked.h"
#include "base/errors.h"
#include "base/real.h"
#include "engine/expression_program.h"
#include "engine/integrand_kernels.h"

namespace integrale {

namespace expression_step {

template <class A>
constexpr bool kChecked = std::is_same_v<A, CheckedArithmetic>;

// A trace of a failure for the rules' look at the flags: 0/0 raises the x87 invalid flag.
inline void LeaveFailureTrace() {
  volatile Real zero = 0;
  UncheckedArithmetic::Discard(zero / zero);
}

// A function's result r; at_pole when IEEE 754 calls the operation a division by zero (the
// logarithm of 0, 0 to a negative power), which comes out as an infinity.
template <class A>
Real FunctionResult(Real r, bool at_pole = false) {
  if constexpr (kChecked<A>) {
    if (at_pole) [[unlikely]] {
      throw EZeroDivide();
    }
    return Checked(r);
  } else {
    if (!std::isfinite(r)) [[unlikely]] {
      LeaveFailureTrace();
    }
    return r;
  }
}

// Beyond 2^63 the sine is taken as 0, as the second integrand takes it (kSineRangeLimit): the
// argument counts as a whole number of turns, so the cosine is 1 and the tangent 0 there.
inline bool BeyondSineRange(Real v) {
  return std::fabs(v) >= kernel::kSineRangeLimit;
}

template <class A>
Real Unary(const RunStep& step, Real v) {
  switch (step.operation) {
    case Operation::kNegate:
      return -v;
    case Operation::kIntegerPower:
      return kernel::Power<A>(step.exponent, v);
    case Operation::kSqrt:
      return FunctionResult<A>(std::sqrt(v));
    case Operation::kSin:
      return FunctionResult<A>(BeyondSineRange(v) ? 0.0L : std::sin(v));
    case Operation::kCos:
      return FunctionResult<A>(BeyondSineRange(v) ? 1.0L : std::cos(v));
    case Operation::kTan:
      return FunctionResult<A>(BeyondSineRange(v) ? 0.0L : std::tan(v));
    case Operation::kAsin:
      return FunctionResult<A>(std::asin(v));
    case Operation::kAcos:
      return FunctionResult<A>(std::acos(v));
    case Operation::kAtan:
      return FunctionResult<A>(std::atan(v));
    case Operation::kSinh:
      return FunctionResult<A>(std::sinh(v));
    case Operation::kCosh:
      return FunctionResult<A>(std::cosh(v));
    case Operation::kTanh:
      return FunctionResult<A>(std::tanh(v));
    case Operation::kExp:
      // The third integrand's exponential: its exponent t·log2 e overflows where the formula
      // 2^(t·log2 e) has it.
      kernel::CheckGaussExponentOverflow<A>(v);
      return FunctionResult<A>(std::exp(v));
    case Operation::kLn:
      return FunctionResult<A>(std::log(v), v == 0);
    case Operation::kLog10:
      return FunctionResult<A>(std::log10(v), v == 0);
    default:
      return FunctionResult<A>(std::fabs(v));
  }
}

template <class A>
Real Binary(Operation operation, Real u, Real v) {
  switch (operation) {
    case Operation::kAdd:
      return A::Add(u, v);
    case Operation::kSubtract:
      return A::Sub(u, v);
    case Operation::kMultiply:
      return A::Mul(u, v);
    case Operation::kDivide:
      return A::Div(u, v);
    default:
      return FunctionResult<A>(std::pow(u, v), u == 0 && v < 0);
  }
}

// One key for a step's form and operation, so that the run dispatches once per step: an
// indirect jump that the processor mispredicts costs more than most operations.
static_assert(static_cast<unsigned>(Operation::kAbs) < 32, "an operation takes 5 bits of a key");
constexpr unsigned Key(Form form, Operation operation) {
  return (static_cast<unsigned>(form) << 5) | static_cast<unsigned>(operation);
}

// The five two-operand operations of one form, u and v its operands.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define INTEGRALE_BINARY_CASES(form, prelude, u, v) \
  case Key(form, Operation::kAdd):                  \
    prelude;                                        \
    acc = A::Add(u, v);                             \
    break;                                          \
  case Key(form, Operation::kSubtract):             \
    prelude;                                        \
    acc = A::Sub(u, v);                             \
    break;                                          \
  case Key(form, Operation::kMultiply):             \
    prelude;                                        \
    acc = A::Mul(u, v);                             \
    break;                                          \
  case Key(form, Operation::kDivide):               \
    prelude;                                        \
    acc = A::Div(u, v);                             \
    break;                                          \
  case Key(form, Operation::kPower):                \
    prelude;                                        \
    acc = Binary<A>(Operation::kPower, u, v);       \
    break;
// NOLINTEND(bugprone-macro-parentheses)

// The run steps in order, the last value in acc, the others on a stack of at least the run's
// depth. The first push saves an acc that holds no value yet: harmless, and no test on the way.
template <class A>
Real Run(const std::vector<RunStep>& steps, Real x, Real* stack) {
  std::size_t top = 0;
  Real acc = 0;
  for (const RunStep& step : steps) {
    switch (Key(step.form, step.operation)) {
      case Key(Form::kPushVariable, Operation::kVariable):
        stack[top++] = acc;
        acc = x;
        break;
      case Key(Form::kPushConstant, Operation::kConstant):
        stack[top++] = acc;
        acc = step.value;
        break;
        // clang-format off
      INTEGRALE_BINARY_CASES(Form::kStackWithAcc, --top, stack[top], acc)
      INTEGRALE_BINARY_CASES(Form::kAccWithVariable, static_cast<void>(0), acc, x)
      INTEGRALE_BINARY_CASES(Form::kAccWithConstant, static_cast<void>(0), acc, step.value)
      INTEGRALE_BINARY_CASES(Form::kVariableWithAcc, static_cast<void>(0), x, acc)
      INTEGRALE_BINARY_CASES(Form::kConstantWithAcc, static_cast<void>(0), step.value, acc)
      // clang-format on
      case Key(Form::kUnary, Operation::kNegate):
        acc = -acc;
        break;
      case Key(Form::kUnary, Operation::kIntegerPower):
        acc = kernel::Power<A>(step.exponent, acc);
        break;
      default:
        acc = Unary<A>(step, acc);
    }
  }
  return acc;
}

#undef INTEGRALE_BINARY_CASES

}  // namespace expression_step

struct ExpressionKernel {
  // Programs as deep as this run on the evaluating thread's stack; deeper ones on the heap.
  static constexpr std::size_t kStackOnThread = 32;

  const ExpressionProgram* program;

  template <class A>
  Real At(Real x) const {
    if (program->run_depth <= kStackOnThread) {
      std::array<Real, kStackOnThread> stack;
      return expression_step::Run<A>(program->run_steps, x, stack.data());
    }
    std::vector<Real> stack(program->run_depth);
    return expression_step::Run<A>(program->run_steps, x, stack.data());
  }
  std::uint64_t Cost() const { return program->cost; }
};

}  // namespace integrale
