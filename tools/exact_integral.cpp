#include "tools/exact_integral.h"

#include <cmath>

#include "tools/sine_integral.h"

namespace integrale {

namespace {

constexpr Real kHalfSqrtPi = 0x1.c5bf891b4ef6aa79c3b0520d5db9p-1L;

ExactIntegral Value(Real value) {
  if (!std::isfinite(value)) {
    return {ExactKind::OutOfRange, 0};
  }
  return {ExactKind::Value, value};
}

// The quarter-circle's antiderivative; the integrand is real only on [−2, 2].
ExactIntegral Root(Real a, Real b) {
  if (std::fabs(a) > 2 || std::fabs(b) > 2) {
    return {ExactKind::None, 0};
  }
  const auto antiderivative = [](Real x) {
    return x * std::sqrt(4 - x * x) / 2 + 2 * std::asin(x / 2);
  };
  return Value(antiderivative(b) - antiderivative(a));
}

// erf(b) − erf(a) loses every digit in the tails, where both are near ±1: there the difference
// of the complements is taken instead.
ExactIntegral Gauss(Real a, Real b) {
  Real difference = 0;
  if (a >= 0 && b >= 0) {
    difference = std::erfc(a) - std::erfc(b);
  } else if (a <= 0 && b <= 0) {
    difference = std::erfc(-b) - std::erfc(-a);
  } else {
    difference = std::erf(b) - std::erf(a);
  }
  return Value(kHalfSqrtPi * difference);
}

ExactIntegral Power(std::int32_t n, Real a, Real b) {
  const bool holds_zero = (a <= 0 && b >= 0) || (b <= 0 && a >= 0);
  if (n <= -1 && holds_zero) {
    return {ExactKind::Divergent, 0};
  }
  if (n == -1) {
    // a and b have one sign; ln(1 + (b − a)/a) keeps the digits of a short interval.
    return Value(std::log1p((b - a) / a));
  }
  const std::int64_t m = std::int64_t{n} + 1;
  const auto power = static_cast<Real>(m);
  return Value((std::pow(b, power) - std::pow(a, power)) / power);
}

}  // namespace

ExactIntegral ExactIntegralOf(std::int32_t choice, std::int32_t exponent, Real a, Real b) {
  switch (choice) {
    case 1:
      return Root(a, b);
    case 2:
      return Value(SineIntegral(b) - SineIntegral(a));
    case 3:
      return Gauss(a, b);
    case 4:
      return {ExactKind::None, 0};
    default:
      return Power(exponent, a, b);
  }
}

}  // namespace integrale
