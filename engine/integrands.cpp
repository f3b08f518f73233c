#include "engine/integrands.h"

#include <cmath>

#include "base/checked.h"

namespace integrale {

namespace {

// 2^63: beyond it every x87 value is an even integer and fsin no longer reduces its argument.
constexpr Real kSineRangeLimit = 0x1p63L;
// log2 e rounded to Real.
constexpr Real kLog2E = 0xB.8AA3B295C17F0BCp-3L;

// y = t·log2 e, the exponent of 2^y in the formula of the exponential, computed only so that its
// overflow traps where the formula has it; the value itself is not used.
void CheckGaussExponentOverflow(Real t) {
  static_cast<void>(Mul(t, kLog2E));
}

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
  CheckGaussExponentOverflow(t);
  // The value comes from expl, since splitting the rounded y into 2^(y−k)·2^k would lose up to
  // 13 bits for |t| near 10^4.
  return std::exp(t);
}

Real IntegrandAtanLog(Real x) {
  const Real p = Mul(x, x);
  const Real l = Checked(std::log(Add(p, 2.0L)));
  const Real a = std::atan(x);
  return Div(a, l);
}

Real RaiseToInteger(std::int32_t n, Real x) {
  const bool negative = n < 0;
  Real r = 1.0L;
  // The magnitude as an unsigned count, so that −2147483648 gives 2147483648 factors.
  const std::uint32_t m =
      negative ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
  for (std::uint32_t i = 0; i < m; ++i) {
    r = Mul(r, x);
  }
  if (negative) {
    r = Div(1.0L, r);
  }
  return r;
}

Real IntegrandPower(Real x, std::int32_t n) {
  return RaiseToInteger(n, x);
}

}  // namespace integrale
