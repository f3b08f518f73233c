#include "analysis/multiprecision.h"

#include <algorithm>

namespace integrale::mp {

namespace {

constexpr mpfr_prec_t kLastPrecision = mpfr_prec_t{1} << 16;
// F(a) and F(b) are each within 2^(e_F − precision + 8), e_F the larger exponent, so their
// difference d within 2^(e_F − precision + 9); that must stay below 2^(e_d − 1 − 66), 2 bits
// more than Real holds, so that the final rounding stays within 1 ulp.
constexpr mpfr_exp_t kBitsWanted = 9 + 1 + 66;

}  // namespace

WidestExponents::WidestExponents() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
  mpfr_set_emin(mpfr_get_emin_min());
  mpfr_set_emax(mpfr_get_emax_max());
}

WidestExponents::~WidestExponents() {
  mpfr_set_emin(emin_);
  mpfr_set_emax(emax_);
}

Real ToReal(mpfr_srcptr x) {
  // mpfr_get_ld rounds once to the 64-bit significand, and to the subnormals below 2^−16382.
  return mpfr_get_ld(x, MPFR_RNDN);
}

Real Difference(const Antiderivative& antiderivative, Real a, Real b) {
  if (a == b) {
    return 0;
  }
  for (mpfr_prec_t precision = kFirstPrecision;; precision *= 2) {
    Number fa(precision);
    Number fb(precision);
    Number difference(precision);
    antiderivative(fa.get(), a);
    antiderivative(fb.get(), b);
    mpfr_sub(difference.get(), fb.get(), fa.get(), MPFR_RNDN);
    const bool last = precision >= kLastPrecision;
    if (mpfr_zero_p(difference.get()) != 0) {
      if (last || (mpfr_zero_p(fa.get()) != 0 && mpfr_zero_p(fb.get()) != 0)) {
        return 0;
      }
      continue;
    }
    mpfr_exp_t e_f = mpfr_get_exp(difference.get());
    for (mpfr_srcptr f : {fa.get(), fb.get()}) {
      if (mpfr_zero_p(f) == 0) {
        e_f = std::max(e_f, mpfr_get_exp(f));
      }
    }
    const mpfr_exp_t lost = e_f - mpfr_get_exp(difference.get());
    if (last || lost + kBitsWanted <= precision) {
      return ToReal(difference.get());
    }
  }
}

}  // namespace integrale::mp
