#include "analysis/expression_integral.h"

#include <algorithm>
#include <boost/math/quadrature/tanh_sinh.hpp>
#include <boost/multiprecision/mpfr.hpp>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <exception>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "analysis/multiprecision.h"
#include "base/real.h"
#include "engine/call_limits.h"
#include "engine/stop_request.h"

namespace integrale {

namespace {

using Wide = boost::multiprecision::mpfr_float_50;

// A value of f that is not a finite real: no integral to vouch for.
struct NotReal {};
// The budget of the true value ran out: thrown from the evaluation of f, so that no quadrature
// runs on past it.
struct OverBudget {};

// Tanh-sinh's own tolerance, relative to the L1 norm, well below the 2^−72 asked of the estimate.
const Wide kTolerance = pow(Wide(2), -84);
const Wide kEstimateBound = pow(Wide(2), -72);
const Wide kAgreementBound = pow(Wide(2), -70);
const Wide kConditionBound = pow(Wide(2), 8);
// Levels of halving the step: an analytic integrand meets the tolerance within about 7; one
// that has not by 11 (a kink, an oscillation of many periods) would not at 15 either, and each
// level doubles the time.
constexpr std::size_t kRefinements = 11;

// The pieces' quadratures stop at 8 levels: a piece that has not converged by then is halved
// instead, which costs less than three more levels of its own.
constexpr std::size_t kPieceRefinements = 8;
// A piece has converged when its two quadratures estimate errors under 2^−82 of its L1 norm and
// agree within 2^−80 of it: tanh-sinh's own tolerance, 2^−84, with room for the estimate's
// roughness. Whether the sum vouches is judged on the sums, against the bounds above.
const Wide kPieceEstimateBound = pow(Wide(2), -82);
const Wide kPieceAgreementBound = pow(Wide(2), -80);
// The L1 condition of a sum of pieces: the pieces' integrals may cancel no more than the whole's
// may (Σ|I_k| under 2^8 |I|); within each piece its quadrature's error is relative to its L1
// norm, 2^−84 of it by the tolerance, so that an L1 norm of the sum up to 2^12 |I| still leaves
// the estimates under the 2^−72 asked of them, which they are checked against besides.
const Wide kPieceConditionBound = pow(Wide(2), 12);
// Halving to depth 12 makes pieces of 1/4096 of the first ones; at most 2048 quadratures of
// pieces in all, each at most 8 levels, which the budget bounds besides.
constexpr int kMostDepth = 12;
constexpr std::size_t kMostPieceQuadratures = 2048;
// The arguments of abs, sqrt, ln and log10 are sampled at 1024 equal steps of [a, b], and a sign
// change bisected to 2^−128 of its step: a kink left that close to a cut costs the piece's
// quadrature nothing it can see (its part is of the order of that distance squared). Beyond 256
// cuts, the kinks left are found by the halving, as any other.
constexpr std::size_t kArgumentSteps = 1024;
constexpr int kBisections = 128;
constexpr std::size_t kMostCuts = 256;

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
  throw NotReal{};  // not a one-operand step: ValueOf never gives one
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
  throw NotReal{};  // not a two-operand step: ValueOf never gives one
}

// The postfix steps in MPFR; throws NotReal at the first value that is not finite.
Wide ValueOf(std::span<const Step> steps, std::size_t depth, const Wide& x) {
  std::vector<Wide> stack;
  stack.reserve(depth);
  for (const Step& step : steps) {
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

// What every evaluation of f answers to: the budget's end, the caller's stop request, and the
// progress report, at most every kTruthProgressInterval.
class Watch {
 public:
  explicit Watch(const TruthLimits& limits)
      : limits_(limits),
        stop_(CurrentCallLimits().stop),
        start_(Clock::now()),
        // Saturated: a budget beyond the clock's range is none.
        deadline_(limits.budget < Clock::time_point::max() - start_ ? start_ + limits.budget
                                                                    : Clock::time_point::max()),
        next_report_(start_ + kTruthProgressInterval) {}

  void Check() {
    if (stop_ != nullptr) {
      stop_->ThrowIfRequested();
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline_) {
      throw OverBudget{};
    }
    if (limits_.progress && now >= next_report_) {
      next_report_ = now + kTruthProgressInterval;
      limits_.progress(now - start_);
    }
  }

 private:
  using Clock = std::chrono::steady_clock;
  const TruthLimits& limits_;
  StopRequest* stop_;
  Clock::time_point start_;
  Clock::time_point deadline_;
  Clock::time_point next_report_;
};

struct Quadrature {
  Wide value;
  Wide error;
  Wide l1;
};

Quadrature operator+(const Quadrature& p, const Quadrature& q) {
  return {p.value + q.value, p.error + q.error, p.l1 + q.l1};
}

using Rule = boost::math::quadrature::tanh_sinh<Wide>;

// Boost 1.74 cannot derive the smallest complement of 1 for a type of MPFR's exponent range: it
// is given, far below every scale that shows.
Rule RuleOf(std::size_t refinements) {
  static const Wide kSmallestComplement("1e-200");
  return Rule(refinements, kSmallestComplement);
}

// Over [lo, hi] mapped onto [−1/4, 1/4]: near both ends of that interval Boost takes the
// abscissae from their complements, where on [lo, hi] itself one could round to a far-out end,
// which its checks refuse.
Quadrature TanhSinh(Rule& rule, const ExpressionProgram& program, Watch& watch, const Wide& lo,
                    const Wide& hi) {
  const Wide middle = (lo + hi) / 2;
  const Wide stretch = 2 * (hi - lo);
  const auto f = [&](const Wide& t) -> Wide {
    watch.Check();
    return ValueOf(program.Steps(), program.StackDepth(), middle + stretch * t);
  };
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

// The first step of the sub-expression that ends at each step: the operand of a one-operand step
// i is steps [start[i], i).
std::vector<std::size_t> SubExpressionStarts(std::span<const Step> steps) {
  std::vector<std::size_t> starts(steps.size());
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const std::size_t operands = OperationOf(steps[i].operation).operands;
    if (operands == 0) {
      open.push_back(i);
    } else if (operands == 2) {
      open.pop_back();
    }
    starts[i] = open.back();
  }
  return starts;
}

// Where f may not be smooth: its abs, sqrt, ln and log10 turn at a zero of their argument.
bool CutsAtZeroOfArgument(Operation operation) {
  return operation == Operation::kAbs || operation == Operation::kSqrt ||
         operation == Operation::kLn || operation == Operation::kLog10;
}

// One argument of such a step, evaluated on its own, with the watch's checks.
class Argument {
 public:
  Argument(std::span<const Step> steps, std::size_t depth, Watch& watch)
      : steps_(steps), depth_(depth), watch_(watch) {}

  // Its value at x, none where it is not a finite real.
  std::optional<Wide> At(const Wide& x) const {
    watch_.Check();
    try {
      return ValueOf(steps_, depth_, x);
    } catch (const NotReal&) {
      return std::nullopt;
    }
  }

  // The zero between l and r, where the argument takes the signs of vl and the opposite.
  Wide Bisect(Wide l, Wide r, const Wide& vl) const {
    for (int i = 0; i < kBisections; ++i) {
      Wide m = (l + r) / 2;
      const std::optional<Wide> v = At(m);
      if (!v || *v == 0) {
        return m;
      }
      (sign(*v) == sign(vl) ? l : r) = std::move(m);
    }
    return (l + r) / 2;
  }

 private:
  std::span<const Step> steps_;
  std::size_t depth_;
  Watch& watch_;
};

// The zeros inside (lo, hi) of the arguments of abs, sqrt, ln and log10: the exact zeros at the
// samples and the bisected sign changes between them, in order, with lo and hi around them.
std::vector<Wide> CutPoints(const ExpressionProgram& program, Watch& watch, const Wide& lo,
                            const Wide& hi) {
  const std::span<const Step> steps = program.Steps();
  const std::vector<std::size_t> starts = SubExpressionStarts(steps);
  std::vector<Wide> cuts;
  const Wide step = (hi - lo) / kArgumentSteps;
  for (std::size_t i = 0; i < steps.size() && cuts.size() < kMostCuts; ++i) {
    if (!CutsAtZeroOfArgument(steps[i].operation)) {
      continue;
    }
    const Argument argument(steps.subspan(starts[i], i - starts[i]), program.StackDepth(), watch);
    std::optional<Wide> before = argument.At(lo);
    for (std::size_t k = 1; k <= kArgumentSteps && cuts.size() < kMostCuts; ++k) {
      const Wide x = k == kArgumentSteps ? hi : lo + step * k;
      const std::optional<Wide> here = argument.At(x);
      if (here && *here == 0 && k < kArgumentSteps) {
        cuts.push_back(x);
      } else if (before && here && *before != 0 && *here != 0 && sign(*before) != sign(*here)) {
        cuts.push_back(argument.Bisect(x - step, x, *before));
      }
      before = here;
    }
  }
  std::erase_if(cuts, [&](const Wide& c) { return !(lo < c && c < hi); });
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  cuts.insert(cuts.begin(), lo);
  cuts.push_back(hi);
  return cuts;
}

// Whether a piece's quadrature of it whole and of its halves have converged, against its L1
// norm: whether it may be added to the sums as it is.
bool Converged(const Quadrature& whole, const Quadrature& halves) {
  const Wide l1 = std::max(whole.l1, halves.l1);
  return whole.error <= kPieceEstimateBound * l1 && halves.error <= kPieceEstimateBound * l1 &&
         abs(whole.value - halves.value) <= kPieceAgreementBound * l1;
}

struct Piece {
  Wide lo;
  Wide hi;
  Quadrature whole;
  int depth = 0;
};

// The integral as a sum of pieces: [lo, hi] cut at the kinks, each piece halved until its two
// quadratures converge. The value only when the sums vouch as one quadrature would, with the L1
// condition of pieces; none when a piece is still unconverged at the deepest level or the pieces
// run out.
std::optional<Wide> PiecewiseIntegral(const ExpressionProgram& program, Watch& watch,
                                      const Wide& lo, const Wide& hi) {
  Rule rule = RuleOf(kPieceRefinements);
  const auto quadrature = [&](const Wide& l, const Wide& r) {
    return TanhSinh(rule, program, watch, l, r);
  };
  const std::vector<Wide> cuts = CutPoints(program, watch, lo, hi);
  std::vector<Piece> pending;  // a stack: the leftmost piece last, so that it comes first
  for (std::size_t i = cuts.size() - 1; i > 0; --i) {
    pending.push_back({cuts[i - 1], cuts[i], quadrature(cuts[i - 1], cuts[i]), 0});
  }
  std::size_t quadratures = pending.size();
  Quadrature wholes{0, 0, 0};
  Quadrature halves{0, 0, 0};
  Wide magnitudes = 0;
  while (!pending.empty()) {
    Piece piece = std::move(pending.back());
    pending.pop_back();
    const Wide middle = (piece.lo + piece.hi) / 2;
    Quadrature left = quadrature(piece.lo, middle);
    Quadrature right = quadrature(middle, piece.hi);
    quadratures += 2;
    if (Converged(piece.whole, left + right)) {
      wholes = wholes + piece.whole;
      halves = halves + left + right;
      magnitudes += abs(piece.whole.value);
      continue;
    }
    if (piece.depth == kMostDepth || quadratures >= kMostPieceQuadratures) {
      return std::nullopt;
    }
    pending.push_back({middle, piece.hi, std::move(right), piece.depth + 1});
    pending.push_back({piece.lo, middle, std::move(left), piece.depth + 1});
  }
  const Wide size = abs(wholes.value);
  const bool vouched = size > 0 && wholes.error <= kEstimateBound * size &&
                       halves.error <= kEstimateBound * size &&
                       abs(wholes.value - halves.value) <= kAgreementBound * size &&
                       magnitudes <= kConditionBound * size &&
                       std::max(wholes.l1, halves.l1) <= kPieceConditionBound * size;
  return vouched ? std::optional<Wide>(wholes.value) : std::nullopt;
}

// [lo, hi] as one quadrature, whole and cut at its middle: the value when both vouch and agree.
std::optional<Wide> WholeIntegral(const ExpressionProgram& program, Watch& watch, const Wide& lo,
                                  const Wide& hi) {
  Rule rule = RuleOf(kRefinements);
  const Wide middle = (lo + hi) / 2;
  const Quadrature whole = TanhSinh(rule, program, watch, lo, hi);
  const Quadrature left = TanhSinh(rule, program, watch, lo, middle);
  const Quadrature right = TanhSinh(rule, program, watch, middle, hi);
  const Quadrature halves = left + right;
  if (Vouches(whole) && Vouches(halves) &&
      abs(whole.value - halves.value) <= kAgreementBound * abs(whole.value)) {
    return whole.value;
  }
  return std::nullopt;
}

// The integral over lo < hi, first as one quadrature, then in pieces; the reason when neither
// vouches.
struct Outcome {
  std::optional<Wide> value;
  TrueValueReason reason = TrueValueReason::NotVouched;
};

Outcome IntegralOver(const ExpressionProgram& program, Watch& watch, const Wide& lo,
                     const Wide& hi) {
  try {
    if (std::optional<Wide> value = WholeIntegral(program, watch, lo, hi)) {
      return {std::move(value)};
    }
  } catch (const NotReal&) {
    // Perhaps at a node on a kink, such as ln|x| at 0 in the middle of [−1, 1]: the pieces,
    // cut there, have no node on it.
  } catch (const Stopped&) {
    throw;
  } catch (const std::exception&) {
    // Boost gave up on [lo, hi] whole (a limit it cannot handle): the pieces may still do.
  }
  try {
    if (std::optional<Wide> value = PiecewiseIntegral(program, watch, lo, hi)) {
      return {std::move(value)};
    }
  } catch (const NotReal&) {
    return {std::nullopt, TrueValueReason::NotReal};
  }
  return {};
}

}  // namespace

ExpressionTrueValue ExpressionIntegral(const ExpressionProgram& program, Real a, Real b,
                                       const TruthLimits& limits) {
  if (a == b) {
    return {ExpressionTruth::kValue, 0, TrueValueReason::None};
  }
  const mp::ThreadCacheRelease release;
  // The flags are cleared on every way out, Stopped's included.
  struct ClearFlagsOnExit {
    ClearFlagsOnExit() = default;
    ClearFlagsOnExit(const ClearFlagsOnExit&) = delete;
    ClearFlagsOnExit& operator=(const ClearFlagsOnExit&) = delete;
    ~ClearFlagsOnExit() { ClearFloatFlags(); }
  } const clear;
  ExpressionTrueValue truth;
  Watch watch(limits);
  try {
    // Over [b, a] when b < a, negated at the end: the rule takes its limits in order.
    const Outcome outcome = IntegralOver(program, watch, Wide(a < b ? a : b), Wide(a < b ? b : a));
    if (outcome.value) {
      const Real value = mp::ToReal(outcome.value->backend().data()) * (a < b ? 1 : -1);
      truth =
          std::isfinite(value)
              ? ExpressionTrueValue{ExpressionTruth::kValue, value, TrueValueReason::None}
              : ExpressionTrueValue{ExpressionTruth::kOutOfRange, 0, TrueValueReason::OutOfRange};
    } else {
      truth.reason = outcome.reason;
    }
  } catch (const OverBudget&) {
    truth.reason = TrueValueReason::OverBudget;
  } catch (const Stopped&) {
    throw;
  } catch (const std::exception&) {
    // Boost's quadrature gives up on some integrands (a value that is not finite, a limit it
    // cannot handle): then it vouches for nothing.
  }
  return truth;
}

}  // namespace integrale
