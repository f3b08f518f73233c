#include "engine/integrands.h"

#include <cmath>

#include "base/checked.h"
#include "engine/power.h"

namespace integrale {

namespace {

// 2^63: beyond it every x87 value is an even integer and fsin no longer reduces its argument.
constexpr Real kSineRangeLimit = 0x1p63L;
// log2 e rounded to Real.
constexpr Real kLog2E = 0xB.8AA3B295C17F0BCp-3L;

}  // namespace

Real IntegrandRoot(Real x) {
  const Real p = Mul(x, x);
  const Real d = Sub(4.0L, p);
  // sqrtl is correctly rounded; a negative d gives a NaN, the invalid operation.
  return Checked(std::sqrt(d));
}

Real IntegrandSinc(Real x) {
  const Real s = std::fabs(x) >= kSineRangeLimit ? 0.0L : std::sin(x);
  return Div(s, x);
}

Real IntegrandGauss(Real x) {
  const Real t = Mul(-x, x);
  // y is the exponent of 2^(t·log2 e); it is checked so that the overflow of that formula
  // happens where the formula has it. The value itself comes from expl, since splitting the
  // rounded y into 2^(y−k)·2^k would lose up to 13 bits for |t| near 10^4.
  Mul(t, kLog2E);
  return std::exp(t);
}

Real IntegrandAtanLog(Real x) {
  const Real p = Mul(x, x);
  const Real l = Checked(std::log(Add(p, 2.0L)));
  const Real a = std::atan(x);
  return Div(a, l);
}

Real RaiseToInteger(std::int32_t n, Real x) {
  // The product is infinite exactly when one of its factors' products overflowed; nothing is
  // stored in between, so the error comes as it would at that product.
  Real r = Checked(PowerProduct(FactorCount(n), x));
  if (n < 0) {
    r = Div(1.0L, r);
  }
  return r;
}

Real IntegrandPower(Real x, std::int32_t n) {
  return RaiseToInteger(n, x);
}

}  // namespace integrale
