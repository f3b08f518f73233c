// The steps of the five integrands, written once for both arithmetic modes (base/arithmetic.h):
// the checked mode is the integrand itself, the unchecked one computes the same bits and leaves
// a failure to be found afterwards. Inline, so that the rules' loops hold the whole integrand.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "base/arithmetic.h"
#include "base/real.h"
#include "engine/power.h"

namespace integrale {

namespace kernel {

// 2^63: beyond it every x87 value is an even integer and fsin no longer reduces its argument.
constexpr Real kSineRangeLimit = 0x1p63L;
// Counts below this are multiplied out inline: PowerProduct would take the same plain chain.
constexpr std::uint32_t kShortChain = 64;
// log2 e rounded to Real.
constexpr Real kLog2E = 0xB.8AA3B295C17F0BCp-3L;

template <class A>
Real Root(Real x) {
  const Real p = A::Mul(x, x);
  const Real d = A::Sub(4.0L, p);
  // sqrtl is correctly rounded; a negative d gives a NaN, the invalid operation.
  return A::Result(std::sqrt(d));
}

template <class A>
Real Sinc(Real x) {
  const Real s = std::fabs(x) >= kSineRangeLimit ? 0.0L : std::sin(x);
  return A::Div(s, x);
}

// y = t·log2 e, the exponent of 2^y in the formula of the exponential, computed only so that its
// overflow traps where the formula has it; the value itself is not used.
template <class A>
void CheckGaussExponentOverflow(Real t) {
  A::Discard(A::Mul(t, kLog2E));
}

template <class A>
Real Gauss(Real x) {
  const Real t = A::Mul(-x, x);
  CheckGaussExponentOverflow<A>(t);
  // The value comes from expl, since splitting the rounded y into 2^(y−k)·2^k would lose up to
  // 13 bits for |t| near 10^4.
  return std::exp(t);
}

template <class A>
Real AtanLog(Real x) {
  const Real p = A::Mul(x, x);
  const Real l = A::Result(std::log(A::Add(p, 2.0L)));
  const Real a = std::atan(x);
  return A::Div(a, l);
}

// The product is infinite exactly when one of its products overflowed (PowerProduct), so it is
// checked as one result; unchecked, that infinity is the trace, as 1/r would hide it. A count
// below one look of PowerProduct takes its plain chain here, inline in the rules' loops.
template <class A>
Real Power(std::int32_t n, Real x) {
  const std::uint32_t m = FactorCount(n);
  Real r = 1.0L;
  if (m < kShortChain) {
    // 1·x is x exactly: the chain starts at x, one product shorter.
    if (m > 0) {
      r = x;
#pragma GCC unroll 8
      for (std::uint32_t i = 1; i < m; ++i) {
        r = r * x;
      }
    }
  } else {
    r = PowerProduct(m, x);
  }
  r = A::Result(r);
  if (n < 0 && std::isfinite(r)) {
    r = A::Div(1.0L, r);
  }
  return r;
}

// Power at each of the nodes of a piece, the long chains of several nodes interleaved
// (PowerProducts); the same bits and flags as Power node by node.
template <class A>
void PowerPiece(std::int32_t n, const Real* xs, std::size_t count, Real* out) {
  const std::uint32_t m = FactorCount(n);
  if (m < kShortChain || count < 2) {
    for (std::size_t i = 0; i < count; ++i) {
      out[i] = Power<A>(n, xs[i]);
    }
    return;
  }
  PowerProducts(m, xs, count, out);
  for (std::size_t i = 0; i < count; ++i) {
    Real r = A::Result(out[i]);
    if (n < 0 && std::isfinite(r)) {
      r = A::Div(1.0L, r);
    }
    out[i] = r;
  }
}

}  // namespace kernel

// The integrands as the rules take them: At<A>(x) in either mode, and the cost of one node in
// units of about one elementary function, from which the rules decide how to share the nodes.
// A cost of 0 is a node as cheap as the rule's own two additions, which stay on one thread: such
// nodes are never worth sharing.
struct RootKernel {
  template <class A>
  Real At(Real x) const {
    return kernel::Root<A>(x);
  }
  std::uint64_t Cost() const { return 0; }
};

struct SincKernel {
  template <class A>
  Real At(Real x) const {
    return kernel::Sinc<A>(x);
  }
  std::uint64_t Cost() const { return 1; }
};

struct GaussKernel {
  template <class A>
  Real At(Real x) const {
    return kernel::Gauss<A>(x);
  }
  std::uint64_t Cost() const { return 1; }
};

struct AtanLogKernel {
  template <class A>
  Real At(Real x) const {
    return kernel::AtanLog<A>(x);
  }
  std::uint64_t Cost() const { return 1; }
};

struct PowerKernel {
  std::int32_t n;
  template <class A>
  Real At(Real x) const {
    return kernel::Power<A>(n, x);
  }
  // At most |n| products, about 16 of them to an elementary function.
  std::uint64_t Cost() const { return FactorCount(n) / 16; }
};

}  // namespace integrale
