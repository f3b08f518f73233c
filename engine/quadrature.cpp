#include "engine/quadrature.h"

namespace integrale {

namespace {

// Exponent field 3FFD, significand AAAAAAAAAAAAAAAB: 1/3 rounded to Real.
constexpr Real kThird = 0xA.AAAAAAAAAAAAAABp-5L;

}  // namespace

Real InterpolatedValue(Real closed, Real open) {
  return Mul(Add(Mul(open, 2.0L), closed), kThird);
}

}  // namespace integrale
