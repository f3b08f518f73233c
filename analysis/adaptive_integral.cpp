#include "analysis/adaptive_integral.h"

#include <algorithm>
#include <array>
#include <boost/math/policies/error_handling.hpp>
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
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "base/real.h"
#include "base/real_bits.h"
#include "engine/call_limits.h"
#include "engine/compute_pool.h"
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
// The units of the last bit that a sum of the rules' weighted values may be off by rounding.
constexpr Real kRoundingUnits = 4;
// The cost (engine/integrand_kernels.h) from which a node's evaluation is worth sharing.
constexpr std::uint64_t kSharedCost = 32;
// Between two checks of the caller's stop request, a few microseconds of an expression.
constexpr std::uint64_t kEvaluationsPerStopCheck = 64;

// The checked integrand at x. Far out, an overflow is the vanishing tail's (kFarOut).
Real CheckedValue(const CaseIntegrand& integrand, Real x, Real far_out) {
  try {
    return integrand.At(x);
  } catch (const EMathError&) {
    if (!(std::fabs(x) > far_out)) {
      throw;
    }
    ResetFloatEnvironment();
    return 0;
  }
}

// The integrand as the methods call it: checked, each node noted for the error's report,
// counted, and the caller's stop request asked now and then.
class Evaluator {
 public:
  Evaluator(const CaseIntegrand& integrand, NodeNote& note, StopRequest* stop, Real far_out)
      : integrand_(integrand), note_(note), stop_(stop), far_out_(far_out) {}

  Real operator()(Real x) {
    // The nodes moved inside next to an end (Inside) are one number, asked for by turns
    // with the nodes of the other end: the two values last asked for are kept.
    if (recent_[0].x == x) {
      return recent_[0].y;
    }
    if (recent_[1].x == x) {
      std::swap(recent_[0], recent_[1]);
      return recent_[0].y;
    }
    AskStop(evaluations_);
    ++evaluations_;
    note_.node = x;
    note_.evaluating = true;
    const Real y = CheckedValue(integrand_, x, far_out_);
    note_.evaluating = false;
    recent_[1] = recent_[0];
    recent_[0] = {x, y};
    return y;
  }

  // The value at x off the calling thread: neither noted nor counted.
  Real ValueAt(Real x) const { return CheckedValue(integrand_, x, far_out_); }
  void Count(std::uint64_t evaluations) { evaluations_ += evaluations; }
  void AskStop(std::uint64_t evaluations) {
    if (stop_ != nullptr && evaluations % kEvaluationsPerStopCheck == 0) {
      stop_->ThrowIfRequested();
    }
  }
  StopRequest* Stop() const { return stop_; }
  NodeNote& Note() { return note_; }
  std::uint64_t Evaluations() const { return evaluations_; }

 private:
  const CaseIntegrand& integrand_;
  NodeNote& note_;
  StopRequest* stop_;
  Real far_out_;
  std::uint64_t evaluations_ = 0;
  struct Recent {
    Real x = std::numeric_limits<Real>::quiet_NaN();
    Real y = 0;
  };
  std::array<Recent, 2> recent_{};
};

// The nodes a double-exponential rule asks for, evaluated on every core of the call: Boost's
// rules evaluate one node after another, so the rule is run again and again over the values
// known so far. A node not known yet is noted and given NaN, which makes the level's sum NaN, and
// Boost gives up at the end of that level; the cores then evaluate the noted nodes side by side,
// and the rule runs again, one level further. The run that asks for no new node is the rule's
// own, value for value and in its order, so its result has the bits of the one-thread run, and
// the error it meets first is the one the one-thread run would meet.
class SharedNodes {
 public:
  SharedNodes(Evaluator& evaluator, unsigned helpers) : evaluator_(evaluator), helpers_(helpers) {}

  Real operator()(Real x) {
    const auto known = known_.find(RealBits::Of(x));
    if (known == known_.end()) {
      wanted_.push_back(x);
      return std::numeric_limits<Real>::quiet_NaN();
    }
    // A failure waits for the nodes before it, any of which may fail first.
    if (known->second.failure && wanted_.empty()) {
      evaluator_.Note() = NodeNote{x, true};
      std::rethrow_exception(known->second.failure);
    }
    return known->second.failure ? std::numeric_limits<Real>::quiet_NaN() : known->second.value;
  }

  bool HasWanted() const { return !wanted_.empty(); }

  void EvaluateWanted() {
    evaluator_.AskStop(0);
    std::sort(wanted_.begin(), wanted_.end());
    wanted_.erase(std::unique(wanted_.begin(), wanted_.end()), wanted_.end());
    results_.assign(wanted_.size(), Known{});
    const std::size_t slices = (wanted_.size() + kNodesPerSlice - 1) / kNodesPerSlice;
    ComputePool::OfProcess().Run(slices, &SharedNodes::Slice, this, helpers_);
    evaluator_.AskStop(0);
    for (std::size_t i = 0; i < wanted_.size(); ++i) {
      known_.emplace(RealBits::Of(wanted_[i]), results_[i]);
    }
    evaluator_.Count(wanted_.size());
    wanted_.clear();
  }

 private:
  static constexpr std::size_t kNodesPerSlice = 8;

  struct Known {
    Real value = 0;
    std::exception_ptr failure;
  };
  struct KeyHash {
    std::size_t operator()(const RealBits& key) const {
      return std::hash<std::uint64_t>()(key.significand ^ (std::uint64_t{key.sign_exponent} << 48));
    }
  };

  static void Slice(void* context, std::size_t slice) noexcept {
    auto& self = *static_cast<SharedNodes*>(context);
    StopRequest* stop = self.evaluator_.Stop();
    const std::size_t end = std::min(self.wanted_.size(), (slice + 1) * kNodesPerSlice);
    for (std::size_t i = slice * kNodesPerSlice; i < end; ++i) {
      if (stop != nullptr && stop->Requested()) {
        return;
      }
      try {
        self.results_[i].value = self.evaluator_.ValueAt(self.wanted_[i]);
      } catch (...) {
        self.results_[i].failure = std::current_exception();
        ResetFloatEnvironment();
      }
    }
  }

  Evaluator& evaluator_;
  unsigned helpers_;
  std::unordered_map<RealBits, Known, KeyHash> known_;
  std::vector<Real> wanted_;
  std::vector<Known> results_;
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

// The integrand on the open interval (lo, hi), either end possibly infinite. A node that rounds
// onto an end, or past it, is moved to the nearest number inside: its weight keeps the integral
// next to the end (dropped, a node of weight w would take w·f away, some units of the last bit of
// f there on a long interval far from 0), and no end is evaluated. Next to an end other than 0
// the double-exponential rules put many nodes onto that one number, more than half of all on
// [−1, 1]: its value is asked for once.
class Inside {
 public:
  Inside(Function& f, Real lo, Real hi)
      : f_(f), inner_{std::nextafter(lo, hi), std::nextafter(hi, lo)}, empty_(!(inner_[0] < hi)) {}

  Real operator()(Real x) {
    if (empty_) {
      return 0;  // no number lies between the ends
    }
    for (std::size_t i = 0; i < 2; ++i) {
      if (i == 0 ? x <= inner_[0] : x >= inner_[1]) {
        if (!known_[i]) {
          const Real y = f_(inner_[i]);
          // NaN: not known yet (SharedNodes), asked again on the next run.
          known_[i] = !std::isnan(y);
          values_[i] = y;
        }
        return values_[i];
      }
    }
    return f_(x);
  }

 private:
  Function& f_;
  std::array<Real, 2> inner_;
  std::array<bool, 2> known_{false, false};
  std::array<Real, 2> values_{0, 0};
  bool empty_;
};

// Over [−1, 1] with the complement tc of each abscissa t (1 − t for t > 0, −(1 + t) below), so
// that the nodes near a and b are placed from the end they are near, with all their digits.
Estimate TanhSinh(Function& f, Real a, Real b, const AdaptiveTolerance& tolerance) {
  // Not const: Boost 1.74 defines some of its const members without the const.
  static boost::math::quadrature::tanh_sinh<Real> rule;
  const Real middle = a / 2 + b / 2;
  const Real half_width = b / 2 - a / 2;
  Inside inside(f, a, b);
  const auto g = [&](Real t, Real tc) -> Real {
    Real x = middle + half_width * t;
    if (t < -0.5L) {
      x = a - half_width * tc;
    } else if (t > 0.5L) {
      x = b - half_width * tc;
    }
    return inside(x);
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
  // The open side of the interval stretches to infinity.
  const Real lo = std::fmin(a, sign * kInfinity);
  const Real hi = std::fmax(a, sign * kInfinity);
  Inside inside(f, lo, hi);
  const auto g = [&](Real t) -> Real {
    Real x = a + sign * t;
    return inside(x);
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
  // A node of a piece next to an end can round onto it.
  Inside inside(f, lo, hi);
  Function g = std::ref(inside);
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
    const Real lo = std::fmin(end, sign * kInfinity);
    const Real hi = std::fmax(end, sign * kInfinity);
    Inside inside(f, lo, hi);
    Function g = [&](Real t) -> Real {
      const Real s = 1 / (1 - t);
      Real x = end + sign * (t * s);
      return inside(x) * (s * s);
    };
    return GaussKronrod(g, 0, 1, tolerance);
  }
  Function g = [&](Real t) -> Real {
    const Real s = 1 / (1 - t * t);
    return f(t * s) * ((1 + t * t) * (s * s));
  };
  return GaussKronrod(g, -1, 1, tolerance);
}

// What the nodes next to a finite end cannot see. Within a unit of the last bit of an end other
// than 0 the nodes are all one number; where the integrand has a pole there, the integral between
// that number and the end (2·√gap for 1/√(b − x) at a gap of 10^−19: some 10^−10) is missed alike
// by every level of the rule, so that no difference of levels shows it. Where the integrand grows
// between the two nodes nearest an end, twice |f|·gap at the nearest joins the estimate; where it
// does not, it is bounded there and the nodes moved inside (Inside) hold that integral.
class EndGaps {
 public:
  EndGaps(Real a, Real b) : ends_{a, b} {}

  Real Noted(Real x, Real y) {
    if (!std::isfinite(y)) {
      return y;
    }
    for (std::size_t i = 0; i < 2; ++i) {
      if (!std::isfinite(ends_[i])) {
        continue;
      }
      const Real gap = std::fabs(x - ends_[i]);
      Nearest& n = nearest_[i];
      if (gap < n.gap[0]) {
        n = {{gap, n.gap[0]}, {std::fabs(y), n.value[0]}};
      } else if (gap > n.gap[0] && gap < n.gap[1]) {
        n.gap[1] = gap;
        n.value[1] = std::fabs(y);
      }
    }
    return y;
  }

  Real Bound() const {
    Real bound = 0;
    for (const Nearest& n : nearest_) {
      if (std::isfinite(n.gap[1]) && n.value[0] > kGrowth * n.value[1]) {
        bound += 2 * n.value[0] * n.gap[0];
      }
    }
    return bound;
  }

 private:
  // More than a function bounded near the end changes over a few units of the last bit.
  static constexpr Real kGrowth = 1 + 1.0L / 256;

  struct Nearest {
    std::array<Real, 2> gap{kInfinity, kInfinity};  // the two least distances, nearest first
    std::array<Real, 2> value{0, 0};                // |f| there
  };
  std::array<Real, 2> ends_;
  std::array<Nearest, 2> nearest_{};
};

AdaptiveMethod MethodOfInterval(Real a, Real b) {
  if (std::isfinite(a) && std::isfinite(b)) {
    return AdaptiveMethod::kTanhSinh;
  }
  return std::isfinite(a) || std::isfinite(b) ? AdaptiveMethod::kExpSinh
                                              : AdaptiveMethod::kSinhSinh;
}

// The double-exponential rule of the interval's shape.
Estimate DoubleExponential(Function& f, Real a, Real b, const AdaptiveTolerance& tolerance) {
  switch (MethodOfInterval(a, b)) {
    case AdaptiveMethod::kTanhSinh:
      return TanhSinh(f, a, b, tolerance);
    case AdaptiveMethod::kExpSinh:
      return std::isfinite(a) ? ExpSinh(f, a, 1, tolerance) : ExpSinh(f, b, -1, tolerance);
    case AdaptiveMethod::kSinhSinh:
    case AdaptiveMethod::kGaussKronrod:
      break;
  }
  return SinhSinh(f, tolerance);
}

// The same on the call's cores (SharedNodes): a run that met a node not known yet gives up at
// the end of its level, or gives a result that is not its own, and runs again.
Estimate SharedDoubleExponential(Evaluator& evaluator, unsigned helpers, EndGaps& gaps, Real a,
                                 Real b, const AdaptiveTolerance& tolerance) {
  SharedNodes shared(evaluator, helpers);
  Function f = [&shared, &gaps](Real x) { return gaps.Noted(x, shared(x)); };
  for (;;) {
    try {
      const Estimate estimate = DoubleExponential(f, a, b, tolerance);
      if (!shared.HasWanted()) {
        return estimate;
      }
    } catch (const boost::math::evaluation_error&) {
      if (!shared.HasWanted()) {
        throw;
      }
    }
    shared.EvaluateWanted();
  }
}

// The method of the interval's shape; where it misses the tolerance, the adaptive Gauss–Kronrod
// rule too, and the better of the two estimates.
void Integrate(Evaluator& evaluator, unsigned helpers, Real a, Real b,
               const AdaptiveTolerance& tolerance, AdaptiveOutcome& outcome) {
  EndGaps gaps(a, b);
  Function f = [&evaluator, &gaps](Real x) { return gaps.Noted(x, evaluator(x)); };
  outcome.method = MethodOfInterval(a, b);
  Estimate estimate = helpers > 0
                          ? SharedDoubleExponential(evaluator, helpers, gaps, a, b, tolerance)
                          : DoubleExponential(f, a, b, tolerance);
  estimate.error = std::fmax(estimate.error, gaps.Bound());
  if (!Meets(estimate, tolerance) || !std::isfinite(estimate.error)) {
    Estimate kronrod = GaussKronrodOver(f, a, b, tolerance);
    kronrod.error = std::fmax(kronrod.error, gaps.Bound());
    if (!(kronrod.error >= estimate.error)) {
      estimate = kronrod;
      outcome.method = AdaptiveMethod::kGaussKronrod;
    }
  }
  outcome.value = estimate.value;
  // A difference of two levels (or of Kronrod and Gauss) can be 0 where the sum's own rounding
  // is not: the estimate is never below a few units of the last bit of the L1 norm.
  outcome.error = std::fmax(estimate.error, kRoundingUnits * kEpsilon * estimate.l1);
  outcome.reached = Meets({outcome.value, outcome.error, estimate.l1}, tolerance);
}

// Whether an evaluation costs more than sharing it: a hand-out to the cores and the rule's runs
// over the values known cost about as much as a few dozen elementary functions a node.
bool WorthSharing(const CaseIntegrand& integrand) {
  return std::visit([](const auto& kernel) { return kernel.Cost() >= kSharedCost; },
                    integrand.Kernel());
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
  const unsigned helpers = WorthSharing(integrand) ? HelpersOfCall(ComputePool::OfProcess()) : 0;
  std::uint64_t evaluations = 0;
  outcome.failure = CatchCaseError([&](NodeNote& note) {
    Evaluator evaluator(integrand, note, CurrentCallLimits().stop, far_out);
    try {
      Integrate(evaluator, helpers, lo, hi, tolerance, outcome);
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
