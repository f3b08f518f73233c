/*
 * Computes the true integrals of the five functions, four of them from a closed form and
 * atan(x)/ln(2 + x²) through AtanLogIntegral. Each function first settles the cases without a
 * value, then widens MPFR's exponent range and in most cases hands an antiderivative to
 * Difference, which calls it at both ends in growing precision. The antiderivatives therefore take
 * their working precision from out, plus 8 guard bits. ValueOf turns the rounded result into a
 * value or OutOfRange.
 */
#include "analysis/true_integral.h"

#include <cmath>

#include "analysis/atan_log_integral.h"
#include "analysis/multiprecision.h"
#include "analysis/sine_integral.h"

namespace integrale {

namespace {

// ToReal gives infinity beyond the range of Real, and that is how an overflow is recognised here.
TrueValue ValueOf(Real value) {
  if (!std::isfinite(value)) {
    return {TrueValueKind::OutOfRange, 0, TrueValueReason::OutOfRange};
  }
  return {TrueValueKind::Value, value};
}

// x·sqrt(4 − x²)/2 and 2·asin(x/2) have the sign of x: their sum does not cancel.
void RootAntiderivative(mpfr_ptr out, Real x) {
  const mpfr_prec_t precision = mpfr_get_prec(out) + 8;
  const mp::Number t(precision, x);
  mp::Number root(precision);
  mpfr_sqr(root.get(), t.get(), MPFR_RNDN);  // exact: 128 bits hold the square of 64
  // Because the square is exact, 4 − x² keeps its leading bits even for x close to ±2. At x = 2
  // the root is 0 and the arc 2·asin(1) = π, so [−2, 2] gives 2π.
  mpfr_ui_sub(root.get(), 4, root.get(), MPFR_RNDN);
  mpfr_sqrt(root.get(), root.get(), MPFR_RNDN);
  mpfr_mul(root.get(), root.get(), t.get(), MPFR_RNDN);
  mpfr_div_2ui(root.get(), root.get(), 1, MPFR_RNDN);
  mp::Number arc(precision);
  mpfr_div_2ui(arc.get(), t.get(), 1, MPFR_RNDN);
  mpfr_asin(arc.get(), arc.get(), MPFR_RNDN);
  mpfr_mul_2ui(arc.get(), arc.get(), 1, MPFR_RNDN);
  mpfr_add(out, root.get(), arc.get(), MPFR_RNDN);
}

// (sqrt(π)/2)·g(x) for g = erf, −erfc or erfc(−x): the three differ by constants only.
enum class GaussSide { Across, Above, Below };

// The side must be the same for both ends of an interval, since the constants cancel only then.
// Over [5, 6] erf is nearly 1 at both ends, while erfc(5) ≈ 1.5e−12 keeps its full relative
// precision.
void GaussAntiderivative(mpfr_ptr out, Real x, GaussSide side) {
  const mpfr_prec_t precision = mpfr_get_prec(out) + 8;
  mp::Number t(precision, x);
  mp::Number g(precision);
  switch (side) {
    case GaussSide::Across:
      mpfr_erf(g.get(), t.get(), MPFR_RNDN);
      break;
    case GaussSide::Above:
      mpfr_erfc(g.get(), t.get(), MPFR_RNDN);
      mpfr_neg(g.get(), g.get(), MPFR_RNDN);
      break;
    case GaussSide::Below:
      mpfr_neg(t.get(), t.get(), MPFR_RNDN);
      mpfr_erfc(g.get(), t.get(), MPFR_RNDN);
      break;
  }
  mp::Number half_root_pi(precision);
  mpfr_const_pi(half_root_pi.get(), MPFR_RNDN);
  mpfr_sqrt(half_root_pi.get(), half_root_pi.get(), MPFR_RNDN);
  mpfr_div_2ui(half_root_pi.get(), half_root_pi.get(), 1, MPFR_RNDN);
  mpfr_mul(out, g.get(), half_root_pi.get(), MPFR_RNDN);
}

// x^m/m, m = n + 1 ≠ 0.
void PowerAntiderivative(mpfr_ptr out, Real x, long m) {
  const mpfr_prec_t precision = mpfr_get_prec(out) + 8;
  const mp::Number t(precision, x);
  mp::Number power(precision);
  mpfr_pow_si(power.get(), t.get(), m, MPFR_RNDN);
  mpfr_div_si(out, power.get(), m, MPFR_RNDN);
}

// ln(b/a) = log1p((b − a)/a) for a and b of one sign: no cancellation, one precision enough.
Real LogRatio(Real a, Real b) {
  const mpfr_prec_t precision = mp::kFirstPrecision;
  const mp::Number lower(precision, a);
  const mp::Number upper(precision, b);
  mp::Number ratio(precision);
  mpfr_sub(ratio.get(), upper.get(), lower.get(), MPFR_RNDN);
  mpfr_div(ratio.get(), ratio.get(), lower.get(), MPFR_RNDN);
  mpfr_log1p(ratio.get(), ratio.get(), MPFR_RNDN);
  return mp::ToReal(ratio.get());
}

}  // namespace

TrueValue TrueIntegralOfRoot(std::int32_t /*exponent*/, Real a, Real b) {
  // Written as a negation so that a NaN limit also ends here.
  if (!(std::fabs(a) <= 2 && std::fabs(b) <= 2)) {
    return {TrueValueKind::None, 0};
  }
  // Must outlive the call to Difference; the destructor restores the previous exponent range.
  const mp::WidestExponents range;
  return ValueOf(mp::Difference(&RootAntiderivative, a, b));
}

TrueValue TrueIntegralOfSinc(std::int32_t /*exponent*/, Real a, Real b) {
  const mp::WidestExponents range;
  return ValueOf(mp::Difference(&mp::SineIntegral, a, b));
}

TrueValue TrueIntegralOfGauss(std::int32_t /*exponent*/, Real a, Real b) {
  // Across remains for limits of opposite sign, where the two erf values differ in sign and their
  // difference does not cancel.
  GaussSide side = GaussSide::Across;
  if (a >= 0 && b >= 0) {
    side = GaussSide::Above;
  } else if (a <= 0 && b <= 0) {
    side = GaussSide::Below;
  }
  const mp::WidestExponents range;
  return ValueOf(
      mp::Difference([side](mpfr_ptr out, Real x) { GaussAntiderivative(out, x, side); }, a, b));
}

TrueValue TrueIntegralOfAtanLog(std::int32_t /*exponent*/, Real a, Real b) {
  const mp::WidestExponents range;
  return ValueOf(AtanLogIntegral(a, b));
}

TrueValue TrueIntegralOfPower(std::int32_t exponent, Real a, Real b) {
  // Covers both orientations, and a limit that is itself 0.
  const bool holds_zero = (a <= 0 && b >= 0) || (b <= 0 && a >= 0);
  if (exponent <= -1 && holds_zero) {
    return {TrueValueKind::Divergent, 0};
  }
  const mp::WidestExponents range;
  // Handled apart because m would be 0, and x^m/m would divide by it.
  if (exponent == -1) {
    return ValueOf(LogRatio(a, b));
  }
  const long m = long{exponent} + 1;
  // b^m = a^m exactly: Difference would look for a cancellation that is total.
  if (m % 2 == 0 && a == -b) {
    // For x³ over [−2, 2], m = 4 and both ends give 16/4; Difference would double its precision up
    // to 2^16 bits before answering 0.
    return {TrueValueKind::Value, 0};
  }
  return ValueOf(
      mp::Difference([m](mpfr_ptr out, Real x) { PowerAntiderivative(out, x, m); }, a, b));
}

}  // namespace integrale
