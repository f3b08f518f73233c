#include "analysis/atan_log_integral.h"

#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/multiprecision/mpfr.hpp>

#include "analysis/multiprecision.h"

namespace integrale {

namespace {

using Wide = boost::multiprecision::mpfr_float_50;

// 50 digits are 166 bits: Gauss–Kronrod's estimate at 10^−30 of the integral's absolute value
// leaves some 30 bits beyond the 66 that the rounding to Real needs, for the rounding of a few
// thousand evaluations.
constexpr unsigned kMaxDepth = 30;
const Wide kTolerance("1e-30");
// Below e^(ln d − 90) the rest of [1, d] adds less than d·e^−90·(π/2)/ln 2, under 2^−110 of the
// integral over [d/2, d] for every d up to the range of Real.
const Wide kSignificantSpan(90);

Wide AtanLog(const Wide& x) {
  return atan(x) / log(2 + x * x);
}

// ∫ f over [lo, hi] as (hi − lo)·s·∫ f(lo + (hi − lo)·u)/s over [0, 1], s the size of f at hi
// (f > 0 there): the rule's tests of convergence then see values about 1, whatever the scale
// of x and of f, from 10^−4951 to 10^4932.
template <class F>
Wide ScaledIntegral(const F& f, const Wide& lo, const Wide& hi) {
  using Rule = boost::math::quadrature::gauss_kronrod<Wide, 61>;
  const Wide width = hi - lo;
  const Wide scale = f(hi);
  const auto scaled = [&](const Wide& u) -> Wide { return f(lo + width * u) / scale; };
  return width * scale * Rule::integrate(scaled, Wide(0), Wide(1), kMaxDepth, kTolerance);
}

// ∫ over [c, d], 0 ≤ c < d: directly up to 1, in t = ln x beyond, where x/ln x grows smoothly.
Wide FoldedIntegral(const Wide& c, const Wide& d) {
  Wide sum = 0;
  if (c < 1) {
    const Wide top = d < 1 ? d : Wide(1);
    sum += ScaledIntegral(AtanLog, c, top);
  }
  if (d > 1) {
    const Wide t_high = log(d);
    Wide t_low = c > 1 ? log(c) : Wide(0);
    if (t_low < t_high - kSignificantSpan) {
      t_low = t_high - kSignificantSpan;
    }
    const auto in_t = [](const Wide& t) -> Wide {
      const Wide x = exp(t);
      return x * AtanLog(x);
    };
    sum += ScaledIntegral(in_t, t_low, t_high);
  }
  return sum;
}

}  // namespace

Real AtanLogIntegral(Real a, Real b) {
  if (a == b) {
    return 0;
  }
  // f is odd: ∫ over [a, b] with a < 0 < b is the integral between |a| and b, and an interval
  // below 0 is the mirror of one above, negated; b < a negates too.
  Wide lower(a);
  Wide upper(b);
  int sign = 1;
  if (upper < lower) {
    swap(lower, upper);
    sign = -sign;
  }
  if (upper <= 0) {
    const Wide mirrored = -lower;
    lower = -upper;
    upper = mirrored;
    sign = -sign;
  } else if (lower < 0) {
    lower = -lower;
    if (upper < lower) {
      swap(lower, upper);
      sign = -sign;
    }
  }
  Wide integral = FoldedIntegral(lower, upper);
  if (sign < 0) {
    integral = -integral;
  }
  return mp::ToReal(integral.backend().data());
}

}  // namespace integrale
