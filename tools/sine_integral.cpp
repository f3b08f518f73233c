#include "tools/sine_integral.h"

#include <cmath>
#include <complex>
#include <limits>

namespace integrale {

namespace {

constexpr Real kHalfPi = 0x1.921fb54442d18469898cc51701b8p+0L;
constexpr Real kEpsilon = std::numeric_limits<Real>::epsilon();
// The series below this magnitude, the continued fraction above it.
constexpr Real kSeriesLimit = 2;

// Σ (−1)^k t^(2k+1) / ((2k+1)·(2k+1)!): for t ≤ 2 every term is smaller than the last.
Real SineIntegralSeries(Real t) {
  const Real t2 = t * t;
  Real power_over_factorial = t;  // t^(2k+1)/(2k+1)!, with its sign
  Real sum = t;
  for (int k = 1; k < 100; ++k) {
    power_over_factorial *= -t2 / static_cast<Real>((2 * k) * (2 * k + 1));
    const Real term = power_over_factorial / static_cast<Real>(2 * k + 1);
    sum += term;
    if (std::fabs(term) < kEpsilon * std::fabs(sum)) {
      break;
    }
  }
  return sum;
}

// E1(it) = e^(−it) · 1/(1 + it − 1²/(3 + it − 2²/(5 + it − …))), by the modified Lentz method;
// Si(t) = π/2 + Im(E1(it)).
Real SineIntegralContinuedFraction(Real t) {
  using Complex = std::complex<Real>;
  const Real tiny = std::numeric_limits<Real>::min() * 0x1p64L;
  Complex b(1, t);
  Complex c(1 / tiny, 0);
  Complex d = Real(1) / b;
  Complex h = d;
  for (int i = 2; i < 100000; ++i) {
    const auto a = static_cast<Real>(-(i - 1)) * static_cast<Real>(i - 1);
    b += Real(2);
    d = Real(1) / (a * d + b);
    c = b + a / c;
    const Complex step = c * d;
    h *= step;
    if (std::fabs(step.real() - 1) + std::fabs(step.imag()) < 2 * kEpsilon) {
      break;
    }
  }
  h *= Complex(std::cos(t), -std::sin(t));
  return kHalfPi + h.imag();
}

}  // namespace

Real SineIntegral(Real x) {
  const Real t = std::fabs(x);
  const Real si = t <= kSeriesLimit ? SineIntegralSeries(t) : SineIntegralContinuedFraction(t);
  return x < 0 ? -si : si;
}

}  // namespace integrale
