#include "analysis/expression_integral.h"

#include <boost/math/quadrature/tanh_sinh.hpp>
#include <boost/multiprecision/mpfr.hpp>
#include <cmath>
#include <cstddef>
#include <exception>
#include <utility>
#include <vector>

#include "analysis/multiprecision.h"
#include "base/real.h"

namespace integrale {

namespace {

using Wide = boost::multiprecision::mpfr_float_50;

// A value of f that is not a finite real: no integral to vouch for.
struct NotReal {};

// Tanh-sinh's own tolerance, relative to the L1 norm, well below the 2^−72 asked of the estimate.
const Wide kTolerance = pow(Wide(2), -84);
const Wide kEstimateBound = pow(Wide(2), -72);
const Wide kAgreementBound = pow(Wide(2), -70);
const Wide kConditionBound = pow(Wide(2), 8);
// Levels of halving the step: an analytic integrand meets the tolerance within about 7; one
// that has not by 11 (a kink, an oscillation of many periods) would not at 15 either, and each
// level doubles the time.
constexpr std::size_t kRefinements = 11;

Wide Unary(const Step& step, const Wide& v) {
  switch (step.operation) {
    case Operation::kNegate:
      return -v;
    case Operation::kIntegerPower:
      return pow(v, Wide(step.exponent));
    case Operation::kSqrt:
      return sqrt(v);
    case Operation::kSin:
      return sin(v);
    case Operation::kCos:
      return cos(v);
    case Operation::kTan:
      return tan(v);
    case Operation::kAsin:
      return asin(v);
    case Operation::kAcos:
      return acos(v);
    case Operation::kAtan:
      return atan(v);
    case Operation::kSinh:
      return sinh(v);
    case Operation::kCosh:
      return cosh(v);
    case Operation::kTanh:
      return tanh(v);
    case Operation::kExp:
      return exp(v);
    case Operation::kLn:
      return log(v);
    case Operation::kLog10:
      return log10(v);
    case Operation::kAbs:
      return abs(v);
    case Operation::kVariable:
    case Operation::kConstant:
    case Operation::kAdd:
    case Operation::kSubtract:
    case Operation::kMultiply:
    case Operation::kDivide:
    case Operation::kPower:
      break;
  }
  throw NotReal{};  // not a one-operand step: ValueAt never gives one
}

Wide Binary(Operation operation, const Wide& u, const Wide& v) {
  switch (operation) {
    case Operation::kAdd:
      return u + v;
    case Operation::kSubtract:
      return u - v;
    case Operation::kMultiply:
      return u * v;
    case Operation::kDivide:
      return u / v;
    case Operation::kPower:
      return pow(u, v);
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
  throw NotReal{};  // not a two-operand step: ValueAt never gives one
}

// The program's postfix steps in MPFR; throws NotReal at the first value that is not finite.
Wide ValueAt(const ExpressionProgram& program, const Wide& x) {
  std::vector<Wide> stack;
  stack.reserve(program.StackDepth());
  for (const Step& step : program.Steps()) {
    const std::size_t operands = OperationOf(step.operation).operands;
    if (step.operation == Operation::kVariable) {
      stack.push_back(x);
    } else if (step.operation == Operation::kConstant) {
      stack.push_back(Wide(step.value));
    } else if (operands == 2) {
      Wide v = std::move(stack.back());
      stack.pop_back();
      stack.back() = Binary(step.operation, stack.back(), v);
    } else {
      stack.back() = Unary(step, stack.back());
    }
    if (!isfinite(stack.back())) {
      throw NotReal{};
    }
  }
  return stack.back();
}

struct Quadrature {
  Wide value;
  Wide error;
  Wide l1;
};

// Over [lo, hi] mapped onto [−1/4, 1/4]: near both ends of that interval Boost takes the
// abscissae from their complements, where on [lo, hi] itself one could round to a far-out end,
// which its checks refuse. Boost 1.74 cannot derive the smallest complement of 1 for a type of
// MPFR's exponent range: it is given, far below every scale that shows.
Quadrature TanhSinh(const ExpressionProgram& program, const Wide& lo, const Wide& hi) {
  static const Wide kSmallestComplement("1e-200");
  boost::math::quadrature::tanh_sinh<Wide> rule(kRefinements, kSmallestComplement);
  const Wide middle = (lo + hi) / 2;
  const Wide stretch = 2 * (hi - lo);
  const auto f = [&](const Wide& t) -> Wide { return ValueAt(program, middle + stretch * t); };
  Quadrature q;
  q.value = stretch * rule.integrate(f, Wide(-0.25), Wide(0.25), kTolerance, &q.error, &q.l1);
  q.error *= stretch;
  q.l1 *= stretch;
  return q;
}

// Whether a quadrature vouches for its value: its error estimate, and the cancellation that
// the L1 norm shows, both small against the value.
bool Vouches(const Quadrature& q) {
  const Wide size = abs(q.value);
  return size > 0 && q.error <= kEstimateBound * size && q.l1 <= kConditionBound * size;
}

}  // namespace

ExpressionTrueValue ExpressionIntegral(const ExpressionProgram& program, Real a, Real b) {
  if (a == b) {
    return {ExpressionTruth::kValue, 0};
  }
  const mp::ThreadCacheRelease release;
  ExpressionTrueValue truth;
  try {
    // Over [b, a] when b < a, negated at the end: the rule takes its limits in order.
    const Wide lo(a < b ? a : b);
    const Wide hi(a < b ? b : a);
    const Wide middle = (lo + hi) / 2;
    const Quadrature whole = TanhSinh(program, lo, hi);
    const Quadrature left = TanhSinh(program, lo, middle);
    const Quadrature right = TanhSinh(program, middle, hi);
    const Quadrature halves{left.value + right.value, left.error + right.error, left.l1 + right.l1};
    if (Vouches(whole) && Vouches(halves) &&
        abs(whole.value - halves.value) <= kAgreementBound * abs(whole.value)) {
      const Real value = mp::ToReal(whole.value.backend().data()) * (a < b ? 1 : -1);
      truth = std::isfinite(value) ? ExpressionTrueValue{ExpressionTruth::kValue, value}
                                   : ExpressionTrueValue{ExpressionTruth::kOutOfRange, 0};
    }
  } catch (const NotReal&) {
  } catch (const std::exception&) {
    // Boost's quadrature gives up on some integrands (a value that is not finite, a limit it
    // cannot handle): then it vouches for nothing.
  }
  ClearFloatFlags();
  return truth;
}

}  // namespace integrale
