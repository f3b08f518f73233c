#include "analysis/sine_integral.h"

#include <cmath>

#include "analysis/multiprecision.h"

namespace integrale::mp {

namespace {

// Bits besides the asked precision that the sums carry: they absorb the rounding of a few
// hundred terms.
constexpr mpfr_prec_t kGuardBits = 32;
constexpr double kLog2E = 1.4426950408889634;

// Σ (−1)^k t^(2k+1) / ((2k+1)·(2k+1)!). Its largest term is about e^t, the sum at least about
// min(t, 1.4): the sum carries t·log2 e more bits, so that the cancellation leaves `precision`.
void Series(mpfr_ptr out, const Number& t, double magnitude) {
  const mpfr_prec_t precision =
      mpfr_get_prec(out) + kGuardBits + static_cast<mpfr_prec_t>(magnitude * kLog2E);
  Number t2(precision);
  mpfr_sqr(t2.get(), t.get(), MPFR_RNDN);
  Number power(precision);  // t^(2k+1)/(2k+1)!, with its sign
  mpfr_set(power.get(), t.get(), MPFR_RNDN);
  Number sum(precision);
  mpfr_set(sum.get(), t.get(), MPFR_RNDN);
  Number term(precision);
  for (unsigned long k = 1;; ++k) {
    mpfr_mul(power.get(), power.get(), t2.get(), MPFR_RNDN);
    mpfr_div_ui(power.get(), power.get(), (2 * k) * (2 * k + 1), MPFR_RNDN);
    mpfr_neg(power.get(), power.get(), MPFR_RNDN);
    mpfr_div_ui(term.get(), power.get(), 2 * k + 1, MPFR_RNDN);
    mpfr_add(sum.get(), sum.get(), term.get(), MPFR_RNDN);
    // Past the largest term (2k > t) the terms shrink for good: stop once one no longer shows.
    const bool shrinking = static_cast<double>(2 * k) > magnitude;
    if (shrinking && (mpfr_zero_p(term.get()) != 0 ||
                      mpfr_get_exp(term.get()) < mpfr_get_exp(sum.get()) - precision)) {
      break;
    }
  }
  mpfr_set(out, sum.get(), MPFR_RNDN);
}

// π/2 − f(t)·cos t − g(t)·sin t, with f(t) = (1/t)·Σ (−1)^k (2k)!/t^(2k) and
// g(t) = (1/t²)·Σ (−1)^k (2k+1)!/t^(2k), each summed while its terms shrink and show.
// Both series envelop their functions: the error is below the first term left out.
void Asymptotic(mpfr_ptr out, const Number& t) {
  const mpfr_prec_t precision = mpfr_get_prec(out) + kGuardBits;
  Number t2(precision);
  mpfr_sqr(t2.get(), t.get(), MPFR_RNDN);
  Number term(precision);  // (2k)!/t^(2k), then (2k+1)!/t^(2k+1), alternately
  mpfr_set_ui(term.get(), 1, MPFR_RNDN);
  Number f(precision);
  Number g(precision);
  mpfr_set_ui(f.get(), 1, MPFR_RNDN);
  mpfr_set_zero(g.get(), 1);
  Number previous(precision);
  for (unsigned long j = 1;; ++j) {
    mpfr_set(previous.get(), term.get(), MPFR_RNDN);
    mpfr_mul_ui(term.get(), term.get(), j, MPFR_RNDN);
    mpfr_div(term.get(), term.get(), t.get(), MPFR_RNDN);
    if (mpfr_cmpabs(term.get(), previous.get()) >= 0 || mpfr_get_exp(term.get()) < -precision) {
      break;
    }
    // Term j goes to g for odd j ((2k+1)!/t^(2k+1)), to f for even j, signs alternating by
    // pairs.
    const bool negative = (j / 2) % 2 == 1;
    Number& series = j % 2 == 1 ? g : f;
    if (negative) {
      mpfr_sub(series.get(), series.get(), term.get(), MPFR_RNDN);
    } else {
      mpfr_add(series.get(), series.get(), term.get(), MPFR_RNDN);
    }
  }
  // f and g as summed are t·f(t) and t·g(t).
  Number cosine(precision);
  Number sine(precision);
  mpfr_sin_cos(sine.get(), cosine.get(), t.get(), MPFR_RNDN);
  mpfr_mul(f.get(), f.get(), cosine.get(), MPFR_RNDN);
  mpfr_mul(g.get(), g.get(), sine.get(), MPFR_RNDN);
  mpfr_add(f.get(), f.get(), g.get(), MPFR_RNDN);
  mpfr_div(f.get(), f.get(), t.get(), MPFR_RNDN);
  Number half_pi(precision);
  mpfr_const_pi(half_pi.get(), MPFR_RNDN);
  mpfr_div_2ui(half_pi.get(), half_pi.get(), 1, MPFR_RNDN);
  mpfr_sub(out, half_pi.get(), f.get(), MPFR_RNDN);
}

}  // namespace

void SineIntegral(mpfr_ptr out, Real x) {
  const Real magnitude = std::fabs(x);
  if (magnitude == 0) {
    mpfr_set_zero(out, 1);
    return;
  }
  const Number t(mp::kFirstPrecision, magnitude);
  // The asymptotic series' smallest term is about e^−t: below 2^−(precision + guard) from
  // t ≈ (precision + guard)·ln 2.
  const double asymptotic_from = static_cast<double>(mpfr_get_prec(out) + 2 * kGuardBits) / kLog2E;
  if (static_cast<double>(magnitude) < asymptotic_from) {
    Series(out, t, static_cast<double>(magnitude));
  } else {
    Asymptotic(out, t);
  }
  if (x < 0) {
    mpfr_neg(out, out, MPFR_RNDN);
  }
}

}  // namespace integrale::mp
