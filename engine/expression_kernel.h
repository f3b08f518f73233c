// The compiled expression as the rules take it: At<A>(x) in either arithmetic mode
// (base/arithmetic.h) and Cost(), as the five integrands' kernels (engine/integrand_kernels.h).
// The steps that the five integrands share with an expression call the very functions of their
// kernels, in their order, so that an expression written as one of them gives its bits and
// errors. Every result that is not finite is the failure; unchecked, a failure that the x87 unit
// does not flag itself (a library function's) leaves the invalid flag, so that the rules replay
// the block checked and find it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>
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

// A step in a form that its operation does not take. ExpressionProgram::Of never writes one; were
// it to, the value is an invalid operation, as the rules report any other, never a guess.
template <class A>
Real NotAnOperation() {
  return FunctionResult<A>(std::numeric_limits<Real>::quiet_NaN());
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
    case Operation::kAbs:
      return FunctionResult<A>(std::fabs(v));
    case Operation::kVariable:
    case Operation::kConstant:
    case Operation::kAdd:
    case Operation::kSubtract:
    case Operation::kMultiply:
    case Operation::kDivide:
    case Operation::kPower:
      break;
  }
  return NotAnOperation<A>();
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
    case Operation::kPower:
      return FunctionResult<A>(std::pow(u, v), u == 0 && v < 0);
    case Operation::kVariable:
    case Operation::kConstant:
    case Operation::kNegate:
    case Operation::kIntegerPower:
    case Operation::kSqrt:
    case Operation::kSin:
    case Operation::kCos:
    case Operation::kTan:
    case Operation::kAsin:
    case Operation::kAcos:
    case Operation::kAtan:
    case Operation::kSinh:
    case Operation::kCosh:
    case Operation::kTanh:
    case Operation::kExp:
    case Operation::kLn:
    case Operation::kLog10:
    case Operation::kAbs:
      break;
  }
  return NotAnOperation<A>();
}

// One key for a step's form and operation, so that the run dispatches once per step: an
// indirect jump that the processor mispredicts costs more than most operations.
static_assert(kOperations.size() <= 32, "an operation takes 5 bits of a key");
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

// The same steps over a piece of nodes at a time: one dispatch a step for the whole piece, each
// step a plain loop over its nodes, in the same operations and order at each node as Run's.
// Operands are arrays or one value for all nodes.
struct Array {
  const Real* at;
  Real operator[](std::size_t i) const { return at[i]; }
};
struct Broadcast {
  Real value;
  Real operator[](std::size_t /*i*/) const { return value; }
};

template <class U, class V>
void BinaryPiece(Operation operation, U u, V v, std::size_t n, Real* out) {
  using A = UncheckedArithmetic;
  switch (operation) {
    case Operation::kAdd:
      for (std::size_t i = 0; i < n; ++i) {
        out[i] = A::Add(u[i], v[i]);
      }
      break;
    case Operation::kSubtract:
      for (std::size_t i = 0; i < n; ++i) {
        out[i] = A::Sub(u[i], v[i]);
      }
      break;
    case Operation::kMultiply:
      for (std::size_t i = 0; i < n; ++i) {
        out[i] = A::Mul(u[i], v[i]);
      }
      break;
    case Operation::kDivide:
      for (std::size_t i = 0; i < n; ++i) {
        out[i] = A::Div(u[i], v[i]);
      }
      break;
    case Operation::kPower:
      for (std::size_t i = 0; i < n; ++i) {
        out[i] = Binary<A>(Operation::kPower, u[i], v[i]);
      }
      break;
    case Operation::kVariable:
    case Operation::kConstant:
    case Operation::kNegate:
    case Operation::kIntegerPower:
    case Operation::kSqrt:
    case Operation::kSin:
    case Operation::kCos:
    case Operation::kTan:
    case Operation::kAsin:
    case Operation::kAcos:
    case Operation::kAtan:
    case Operation::kSinh:
    case Operation::kCosh:
    case Operation::kTanh:
    case Operation::kExp:
    case Operation::kLn:
    case Operation::kLog10:
    case Operation::kAbs:
      std::fill_n(out, n, NotAnOperation<A>());
  }
}

inline void UnaryPiece(const RunStep& step, const Real* v, std::size_t n, Real* out) {
  using A = UncheckedArithmetic;
  switch (step.operation) {
    case Operation::kNegate:
      for (std::size_t i = 0; i < n; ++i) {
        out[i] = -v[i];
      }
      break;
    case Operation::kIntegerPower:
      kernel::PowerPiece<A>(step.exponent, v, n, out);
      break;
    case Operation::kSqrt:
      for (std::size_t i = 0; i < n; ++i) {
        out[i] = FunctionResult<A>(std::sqrt(v[i]));
      }
      break;
    case Operation::kSin:
    case Operation::kCos:
    case Operation::kTan:
    case Operation::kAsin:
    case Operation::kAcos:
    case Operation::kAtan:
    case Operation::kSinh:
    case Operation::kCosh:
    case Operation::kTanh:
    case Operation::kExp:
    case Operation::kLn:
    case Operation::kLog10:
    case Operation::kAbs:
    case Operation::kVariable:
    case Operation::kConstant:
    case Operation::kAdd:
    case Operation::kSubtract:
    case Operation::kMultiply:
    case Operation::kDivide:
    case Operation::kPower:
      for (std::size_t i = 0; i < n; ++i) {
        out[i] = Unary<A>(step, v[i]);
      }
  }
}

// The nodes of one piece, and the room its run takes: a buffer for each stack level and one for
// the accumulator, so that a push hands a buffer over instead of copying it.
constexpr std::size_t kPieceNodes = 128;

// Run over n <= kPieceNodes nodes xs into out (not overlapping xs); `levels` holds depth free
// buffers of kPieceNodes, `entries` depth pointers. The accumulator and the stack's entries point
// at xs itself where they hold the variable, so that x is never copied.
inline void RunPiece(const std::vector<RunStep>& steps, const Real* xs, std::size_t n, Real* out,
                     Real** levels, const Real** entries) {
  Real* acc_buffer = out;
  const Real* acc = xs;  // no value yet: the first push saves it and nothing reads it
  std::size_t top = 0;
  const auto push = [&] {
    entries[top] = acc;
    if (acc == acc_buffer) {
      std::swap(levels[top], acc_buffer);
    }
    ++top;
  };
  for (const RunStep& step : steps) {
    switch (step.form) {
      case Form::kPushVariable:
        push();
        acc = xs;
        continue;
      case Form::kPushConstant:
        push();
        std::fill_n(acc_buffer, n, step.value);
        break;
      case Form::kUnary:
        UnaryPiece(step, acc, n, acc_buffer);
        break;
      case Form::kStackWithAcc:
        --top;
        BinaryPiece(step.operation, Array{entries[top]}, Array{acc}, n, acc_buffer);
        break;
      case Form::kAccWithVariable:
        BinaryPiece(step.operation, Array{acc}, Array{xs}, n, acc_buffer);
        break;
      case Form::kAccWithConstant:
        BinaryPiece(step.operation, Array{acc}, Broadcast{step.value}, n, acc_buffer);
        break;
      case Form::kVariableWithAcc:
        BinaryPiece(step.operation, Array{xs}, Array{acc}, n, acc_buffer);
        break;
      case Form::kConstantWithAcc:
        BinaryPiece(step.operation, Broadcast{step.value}, Array{acc}, n, acc_buffer);
        break;
    }
    acc = acc_buffer;
  }
  if (acc != out) {
    std::copy_n(acc, n, out);
  }
}

}  // namespace expression_step

struct ExpressionKernel {
  // Programs as deep as this run on the evaluating thread's stack; deeper ones on the heap.
  static constexpr std::size_t kStackOnThread = 32;

  const ExpressionProgram* program;

  template <class A>
  Real At(Real x) const {
    if (program->run_depth_ <= kStackOnThread) {
      std::array<Real, kStackOnThread> stack;
      return expression_step::Run<A>(program->run_steps_, x, stack.data());
    }
    std::vector<Real> stack(program->run_depth_);
    return expression_step::Run<A>(program->run_steps_, x, stack.data());
  }
  std::uint64_t Cost() const { return program->Cost(); }

  // The unchecked values at n nodes, piece by piece. Without room for the pieces' buffers every
  // value is left a NaN: the rules then replay the nodes checked, where the failure to allocate
  // is reported on the rules' own thread.
  void Values(const Real* xs, std::size_t n, Real* out) const {
    using expression_step::kPieceNodes;
    const std::size_t depth = program->run_depth_;
    thread_local std::vector<Real> room;
    thread_local std::vector<Real*> levels;
    thread_local std::vector<const Real*> entries;
    try {
      room.resize(std::max(room.size(), depth * kPieceNodes));
      levels.resize(std::max(levels.size(), depth));
      entries.resize(std::max(entries.size(), depth));
    } catch (const std::bad_alloc&) {
      std::fill_n(out, n, std::numeric_limits<Real>::quiet_NaN());
      return;
    }
    for (std::size_t begin = 0; begin < n; begin += kPieceNodes) {
      for (std::size_t level = 0; level < depth; ++level) {
        levels[level] = room.data() + level * kPieceNodes;
      }
      expression_step::RunPiece(program->run_steps_, xs + begin, std::min(kPieceNodes, n - begin),
                                out + begin, levels.data(), entries.data());
    }
  }
};

}  // namespace integrale
