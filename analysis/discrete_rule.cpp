/*
 * Measures how far given results of the three rules lie from the same rules summed in MPFR at a
 * chosen precision. UlpsFromDiscreteRules picks the integrand through MpOf, and DiscreteRule sums
 * it once for the closed and once for the open rule. The interpolated value is combined from those
 * two sums while they still have full precision. UlpsOff then turns each difference into units of
 * the last bit.
 */
#include "analysis/discrete_rule.h"

#include <mpfr.h>

#include <cmath>
#include <functional>
#include <limits>

#include "analysis/multiprecision.h"

namespace integrale {

namespace {

// f at x in out's precision, as MPFR computes it.
using MpIntegrand = std::function<void(mpfr_ptr out, mpfr_srcptr x)>;

// Any choice outside 1 to 4 is the power x^exponent. The results are built up in out while x is
// still needed, so the two must be different variables.
MpIntegrand MpOf(std::int32_t choice, std::int32_t exponent, mpfr_prec_t precision) {
  switch (choice) {
    case 1:
      return [](mpfr_ptr out, mpfr_srcptr x) {
        mpfr_sqr(out, x, MPFR_RNDN);
        mpfr_ui_sub(out, 4, out, MPFR_RNDN);
        mpfr_sqrt(out, out, MPFR_RNDN);
      };
    case 2:
      return [](mpfr_ptr out, mpfr_srcptr x) {
        mpfr_sin(out, x, MPFR_RNDN);
        mpfr_div(out, out, x, MPFR_RNDN);
      };
    case 3:
      return [](mpfr_ptr out, mpfr_srcptr x) {
        mpfr_sqr(out, x, MPFR_RNDN);
        mpfr_neg(out, out, MPFR_RNDN);
        mpfr_exp(out, out, MPFR_RNDN);
      };
    case 4:
      return [precision](mpfr_ptr out, mpfr_srcptr x) {
        // The denominator needs a number of its own, since out takes the arctangent before the
        // division.
        mp::Number l(precision);
        mpfr_sqr(l.get(), x, MPFR_RNDN);
        mpfr_add_ui(l.get(), l.get(), 2, MPFR_RNDN);
        mpfr_log(l.get(), l.get(), MPFR_RNDN);
        mpfr_atan(out, x, MPFR_RNDN);
        mpfr_div(out, out, l.get(), MPFR_RNDN);
      };
    default:
      return [exponent](mpfr_ptr out, mpfr_srcptr x) { mpfr_pow_si(out, x, exponent, MPFR_RNDN); };
  }
}

// h·Σ w_i f(x_i) at the exact nodes a + j(b − a)/K (j = 1, 3, … of 2N parts for the midpoints).
void DiscreteRule(bool closed, Real a, Real b, std::int32_t n, const MpIntegrand& f,
                  mpfr_prec_t precision, mpfr_ptr out) {
  // Widened before doubling, so that 2n cannot overflow 32 bits for a large n.
  const std::uint64_t parts = closed ? n : 2 * static_cast<std::uint64_t>(n);
  const mp::Number low(precision, a);
  mp::Number width(precision, b);
  mpfr_sub(width.get(), width.get(), low.get(), MPFR_RNDN);
  mp::Number x(precision);
  mp::Number y(precision);
  mpfr_set_zero(out, 1);
  // For n = 2 the closed rule takes j = 0, 1, 2 of 2 parts, and the open rule j = 1, 3 of 4 parts:
  // the points at a quarter and three quarters of the interval.
  for (std::uint64_t j = closed ? 0 : 1; j <= parts; j += closed ? 1 : 2) {
    // Each node comes from its index rather than from the node before, so rounding errors do not
    // build up along the interval.
    mpfr_mul_ui(x.get(), width.get(), j, MPFR_RNDN);
    mpfr_div_ui(x.get(), x.get(), parts, MPFR_RNDN);
    mpfr_add(x.get(), x.get(), low.get(), MPFR_RNDN);
    f(y.get(), x.get());
    // The two end nodes have weight one half in the trapezoidal sum; halving only changes the
    // exponent.
    if (closed && (j == 0 || j == parts)) {
      mpfr_div_2ui(y.get(), y.get(), 1, MPFR_RNDN);
    }
    mpfr_add(out, out, y.get(), MPFR_RNDN);
  }
  mpfr_mul(out, out, width.get(), MPFR_RNDN);
  // The step is (b − a)/n for both rules: the 2n parts of the open rule only place its midpoints.
  mpfr_div_si(out, out, n, MPFR_RNDN);
}

// |got − want| in units of the last bit of want rounded to Real.
double UlpsOff(Real got, mpfr_srcptr want, mpfr_prec_t precision) {
  const Real rounded = mp::ToReal(want);
  mp::Number d(precision, got);
  mpfr_sub(d.get(), d.get(), want, MPFR_RNDN);
  // The product is at least one unit of the last bit and under two, and frexp below reduces it to
  // the power of two. For 3 it is 0.75·2^−61, so e − 1 = −62, the exponent of the last bit of a
  // 64-bit significand. A want that rounds to zero is measured in the smallest denormal.
  const Real ulp =
      rounded == 0 ? std::numeric_limits<Real>::denorm_min() : std::fabs(rounded) * 0x1p-63L;
  int e = 0;
  static_cast<void>(std::frexp(ulp, &e));
  mpfr_div_2si(d.get(), d.get(), e - 1, MPFR_RNDN);
  return std::fabs(mpfr_get_d(d.get(), MPFR_RNDN));
}

}  // namespace

DiscreteRuleUlps UlpsFromDiscreteRules(std::int32_t choice, std::int32_t exponent, Real a, Real b,
                                       std::int32_t n, Real closed, Real open, Real interpolated,
                                       long bits) {
  // Both guards are declared before the numbers, so they are destroyed after them.
  const mp::WidestExponents widest;
  const mp::ThreadCacheRelease release;
  const auto precision = static_cast<mpfr_prec_t>(bits);
  const MpIntegrand f = MpOf(choice, exponent, precision);
  mp::Number t(precision);
  mp::Number m(precision);
  DiscreteRule(true, a, b, n, f, precision, t.get());
  DiscreteRule(false, a, b, n, f, precision, m.get());
  mp::Number s(precision);
  // S = (T + 2M)/3 is formed from the unrounded sums, so no rounding of T or M to Real enters the
  // reference value.
  mpfr_mul_2ui(s.get(), m.get(), 1, MPFR_RNDN);
  mpfr_add(s.get(), s.get(), t.get(), MPFR_RNDN);
  mpfr_div_ui(s.get(), s.get(), 3, MPFR_RNDN);
  return {UlpsOff(closed, t.get(), precision), UlpsOff(open, m.get(), precision),
          UlpsOff(interpolated, s.get(), precision)};
}

}  // namespace integrale
