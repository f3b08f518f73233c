#include "analysis/adaptive_integral.h"

#include <boost/math/quadrature/exp_sinh.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/quadrature/sinh_sinh.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <queue>
#include <stdexcept>
#include <vector>

#include "base/real.h"
#include "engine/call_limits.h"
#include "engine/stop_request.h"

namespace integrale {

namespace {

constexpr Real kInfinity = std::numeric_limits<Real>::infinity();
constexpr Real kEpsilon = std::numeric_limits<Real>::epsilon();
// Boost's double-exponential rules stop once their estimate is within this share of the L1 norm:
// never asked below two units of the last bit, where rounding alone moves the estimate.
constexpr Real kFinestTolerance = 2 * kEpsilon;
// The double-exponential rules of an infinite interval reach out to about 10^2466. A value that
// overflows beyond 2^2048, past every scale of the limits, is the square or cube of x in an
// integrand that vanishes there, not the integrand's own infinity: it counts as 0. Nearer, the
// rules keep the checked meaning of every value.
const Real kFarOut = std::ldexp(Real{1}, 2048);
// Between two checks of the caller's stop request, a few microseconds of an expression.
constexpr std::uint64_t kEvaluationsPerStopCheck = 64;

// The integrand as the methods call it: checked, each node noted for the error's report,
// counted, and the caller's stop request asked now and then.
class Evaluator {
 public:
  Evaluator(const CaseIntegrand& integrand, NodeNote& note, StopRequest* stop, Real far_out)
      : integrand_(integrand), note_(note), stop_(stop), far_out_(far_out) {}

  Real operator()(Real x) {
    if (stop_ != nullptr && evaluations_ % kEvaluationsPerStopCheck == 0) {
      stop_->ThrowIfRequested();
    }
    ++evaluations_;
    note_.node = x;
    note_.evaluating = true;
    Real y = 0;
    try {
      y = integrand_.At(x);
    } catch (const EMathError&) {
      if (!(std::fabs(x) > far_out_)) {
        throw;
      }
      ResetFloatEnvironment();
    }
    note_.evaluating = false;
    return y;
  }

  std::uint64_t Evaluations() const { return evaluations_; }

 private:
  const CaseIntegrand& integrand_;
  NodeNote& note_;
  StopRequest* stop_;
  Real far_out_;
  std::uint64_t evaluations_ = 0;
};

using Function = std::function<Real(Real)>;

struct Estimate {
  Real value = 0;
  Real error = kInfinity;
  Real l1 = 0;
};

Real BoostTolerance(const AdaptiveTolerance& tolerance) {
  return std::fmax(tolerance.relative, kFinestTolerance);
}

bool Meets(const Estimate& e, const AdaptiveTolerance& tolerance) {
  return e.error <= std::fmax(tolerance.absolute, tolerance.relative * std::fabs(e.value));
}

// Over [−1, 1] with the complement tc of each abscissa t (1 − t for t > 0, −(1 + t) below), so
// that the nodes near a and b are placed from the end they are near, with all their digits. A
// node that still rounds onto an end is left out, as Boost leaves out those past its smallest
// complement: the ends are never evaluated.
Estimate TanhSinh(Function& f, Real a, Real b, const AdaptiveTolerance& tolerance) {
  // Not const: Boost 1.74 defines some of its const members without the const.
  static boost::math::quadrature::tanh_sinh<Real> rule;
  const Real middle = a / 2 + b / 2;
  const Real half_width = b / 2 - a / 2;
  const auto g = [&](Real t, Real tc) -> Real {
    Real x = middle + half_width * t;
    if (t < -0.5L) {
      x = a - half_width * tc;
    } else if (t > 0.5L) {
      x = b - half_width * tc;
    }
    return x <= a || x >= b ? 0 : f(x);
  };
  Estimate e;
  e.value = half_width * rule.integrate(g, BoostTolerance(tolerance), &e.error, &e.l1);
  e.error *= half_width;
  e.l1 *= half_width;
  return e;
}

// Over [a, ∞) (sign 1) or (−∞, a] (sign −1): x = a ± t for t in (0, ∞).
Estimate ExpSinh(Function& f, Real a, Real sign, const AdaptiveTolerance& tolerance) {
  // Not const: Boost 1.74 defines some of its const members without the const.
  static boost::math::quadrature::exp_sinh<Real> rule;
  const auto g = [&](Real t) -> Real {
    const Real x = a + sign * t;
    return x == a ? 0 : f(x);
  };
  Estimate e;
  e.value = rule.integrate(g, BoostTolerance(tolerance), &e.error, &e.l1);
  return e;
}

Estimate SinhSinh(Function& f, const AdaptiveTolerance& tolerance) {
  // Not const: Boost 1.74 defines some of its const members without the const.
  static boost::math::quadrature::sinh_sinh<Real> rule;
  Estimate e;
  e.value = rule.integrate(f, BoostTolerance(tolerance), &e.error, &e.l1);
  return e;
}

// One 61-point Kronrod rule over a piece, its error the difference from the embedded Gauss rule.
struct Piece {
  Real lo = 0;
  Real hi = 0;
  Estimate estimate;

  bool operator<(const Piece& other) const { return estimate.error < other.estimate.error; }
};

Piece KronrodPiece(Function& g, Real lo, Real hi) {
  Piece piece{lo, hi, {}};
  Estimate& e = piece.estimate;
  e.value =
      boost::math::quadrature::gauss_kronrod<Real, 61>::integrate(g, lo, hi, 0, 0, &e.error, &e.l1);
  return piece;
}

// Global adaptive Gauss–Kronrod over [lo, hi] (QUADPACK's strategy): the piece with the largest
// error is halved until the errors together meet the tolerance, the pieces reach the limit, or
// the worst piece has no representable middle. The values are summed compensated at the end, so
// that many pieces add no rounding that the estimate does not show.
Estimate GaussKronrod(Function& f, Real lo, Real hi, const AdaptiveTolerance& tolerance) {
  // A node of a piece next to an end can round onto it: left out, so that no end is evaluated.
  Function g = [&](Real t) -> Real { return t <= lo || t >= hi ? 0 : f(t); };
  std::priority_queue<Piece> pieces;
  pieces.push(KronrodPiece(g, lo, hi));
  Real value = pieces.top().estimate.value;
  Real error = pieces.top().estimate.error;
  while (pieces.size() < tolerance.limit &&
         error > std::fmax(tolerance.absolute, tolerance.relative * std::fabs(value))) {
    const Piece worst = pieces.top();
    const Real middle = worst.lo / 2 + worst.hi / 2;
    if (!(worst.lo < middle && middle < worst.hi)) {
      break;
    }
    pieces.pop();
    const Piece left = KronrodPiece(g, worst.lo, middle);
    const Piece right = KronrodPiece(g, middle, worst.hi);
    value += left.estimate.value + right.estimate.value - worst.estimate.value;
    error += left.estimate.error + right.estimate.error - worst.estimate.error;
    pieces.push(left);
    pieces.push(right);
  }
  Estimate total{0, 0, 0};
  Real compensation = 0;
  for (; !pieces.empty(); pieces.pop()) {
    const Estimate& e = pieces.top().estimate;
    // Neumaier's two-sum: the rounding of each addition, whichever term is larger.
    const Real sum = total.value + e.value;
    compensation += std::fabs(total.value) >= std::fabs(e.value) ? (total.value - sum) + e.value
                                                                 : (e.value - sum) + total.value;
    total.value = sum;
    total.error += e.error;
    total.l1 += e.l1;
  }
  total.value += compensation;
  return total;
}

// The Gauss–Kronrod rule needs a finite interval: an infinite one is mapped onto [0, 1) or
// (−1, 1), whose end points its nodes never reach.
Estimate GaussKronrodOver(Function& f, Real a, Real b, const AdaptiveTolerance& tolerance) {
  if (std::isfinite(a) && std::isfinite(b)) {
    return GaussKronrod(f, a, b, tolerance);
  }
  if (std::isfinite(a) || std::isfinite(b)) {
    const Real end = std::isfinite(a) ? a : b;
    const Real sign = std::isfinite(a) ? 1 : -1;
    Function g = [&](Real t) -> Real {
      const Real s = 1 / (1 - t);
      const Real x = end + sign * (t * s);
      return x == end ? 0 : f(x) * (s * s);
    };
    return GaussKronrod(g, 0, 1, tolerance);
  }
  Function g = [&](Real t) -> Real {
    const Real s = 1 / (1 - t * t);
    return f(t * s) * ((1 + t * t) * (s * s));
  };
  return GaussKronrod(g, -1, 1, tolerance);
}

// The method of the interval's shape; where it misses the tolerance, the adaptive Gauss–Kronrod
// rule too, and the better of the two estimates.
void Integrate(Function& f, Real a, Real b, const AdaptiveTolerance& tolerance,
               AdaptiveOutcome& outcome) {
  Estimate estimate;
  if (std::isfinite(a) && std::isfinite(b)) {
    outcome.method = AdaptiveMethod::kTanhSinh;
    estimate = TanhSinh(f, a, b, tolerance);
  } else if (std::isfinite(a)) {
    outcome.method = AdaptiveMethod::kExpSinh;
    estimate = ExpSinh(f, a, 1, tolerance);
  } else if (std::isfinite(b)) {
    outcome.method = AdaptiveMethod::kExpSinh;
    estimate = ExpSinh(f, b, -1, tolerance);
  } else {
    outcome.method = AdaptiveMethod::kSinhSinh;
    estimate = SinhSinh(f, tolerance);
  }
  if (!Meets(estimate, tolerance) || !std::isfinite(estimate.error)) {
    const Estimate kronrod = GaussKronrodOver(f, a, b, tolerance);
    if (!(kronrod.error >= estimate.error)) {
      estimate = kronrod;
      outcome.method = AdaptiveMethod::kGaussKronrod;
    }
  }
  outcome.value = estimate.value;
  outcome.error = estimate.error;
  outcome.reached = Meets(estimate, tolerance);
}

AdaptiveMethod MethodOfInterval(Real a, Real b) {
  if (std::isfinite(a) && std::isfinite(b)) {
    return AdaptiveMethod::kTanhSinh;
  }
  return std::isfinite(a) || std::isfinite(b) ? AdaptiveMethod::kExpSinh
                                              : AdaptiveMethod::kSinhSinh;
}

}  // namespace

std::string_view AdaptiveMethodName(AdaptiveMethod method) {
  switch (method) {
    case AdaptiveMethod::kTanhSinh:
      return "tanh-sinh";
    case AdaptiveMethod::kExpSinh:
      return "exp-sinh";
    case AdaptiveMethod::kSinhSinh:
      return "sinh-sinh";
    case AdaptiveMethod::kGaussKronrod:
      return "gauss-kronrod";
  }
  return "tanh-sinh";
}

AdaptiveOutcome AdaptiveIntegral(const CaseIntegrand& integrand, Real a, Real b,
                                 const AdaptiveTolerance& tolerance) {
  if (std::isnan(a) || std::isnan(b)) {
    throw std::invalid_argument("a limit of integration is NaN");
  }
  AdaptiveOutcome outcome;
  outcome.method = MethodOfInterval(a, b);
  if (a == b) {
    outcome.reached = true;
    return outcome;
  }
  // Over [lo, hi] in order, negated at the end: each method takes its limits in order.
  const Real lo = a < b ? a : b;
  const Real hi = a < b ? b : a;
  const Real far_out =
      std::fmax(kFarOut, std::ldexp(std::fmax(std::isfinite(lo) ? std::fabs(lo) : 0,
                                              std::isfinite(hi) ? std::fabs(hi) : 0),
                                    64));
  std::uint64_t evaluations = 0;
  outcome.failure = CatchCaseError([&](NodeNote& note) {
    Evaluator evaluator(integrand, note, CurrentCallLimits().stop, far_out);
    Function f = std::ref(evaluator);
    try {
      Integrate(f, lo, hi, tolerance, outcome);
    } catch (const Exception&) {
      evaluations = evaluator.Evaluations();
      throw;
    } catch (const Stopped&) {
      throw;
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception&) {
      // Boost gives up when its weighted sum of finite values overflows: the overflow of the
      // method's own arithmetic, at no node of the integrand.
      evaluations = evaluator.Evaluations();
      note.evaluating = false;
      throw EOverflow();
    }
    evaluations = evaluator.Evaluations();
  });
  outcome.evaluations = evaluations;
  if (b < a) {
    outcome.value = -outcome.value;
  }
  ClearFloatFlags();
  return outcome;
}

}  // namespace integrale
