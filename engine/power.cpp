#include "engine/power.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "base/checked.h"
#include "base/real_bits.h"

namespace integrale {

namespace {

// Products between two looks at the running product: a look costs one multiplication off the
// chain, so it hides in the latency of the 64 on it.
constexpr std::uint32_t kFactorsPerLook = 64;

// The smallest and the largest exponent of a power of two that Real holds: 2^−16445 is the
// smallest subnormal, 2^16383 the largest normal power.
constexpr std::int64_t kLeastPowerOfTwo = -16445;
constexpr std::int64_t kGreatestPowerOfTwo = 16383;

// r with the sign that count more factors x give it: each negative factor flips it.
Real WithSignAfter(Real r, std::uint64_t count, Real x) {
  return std::signbit(x) && (count % 2 != 0) ? -r : r;
}

// The exponent e of |x| = 2^e, or false when |x| is not a power of two.
bool PowerOfTwoExponent(Real x, std::int64_t& e) {
  const RealBits bits = RealBits::Of(x);
  if (bits.significand == 0 || (bits.significand & (bits.significand - 1)) != 0) {
    return false;
  }
  const int top = 63 - __builtin_clzll(bits.significand);
  if (bits.BiasedExponent() != 0 && top != 63) {
    return false;  // an unnormal, which the unit refuses as an operand: left to the chain
  }
  // A subnormal (biased exponent 0) has the scale of the smallest normal binade.
  const int biased = bits.BiasedExponent() == 0 ? 1 : bits.BiasedExponent();
  e = std::int64_t{biased} - RealBits::kExponentBias - 63 + top;
  return true;
}

// 2^e·sign for |x| = 2^e: every product is exact while it stays in range, so the exponent moves
// by e per factor. Below the smallest subnormal the exact product is at most half of it, which
// rounds to zero (the tie of exactly half goes to the even zero), and zero stays.
Real PowerOfTwoProduct(std::uint32_t m, Real x, std::int64_t e) {
  const std::int64_t total = e * std::int64_t{m};
  if (total > kGreatestPowerOfTwo) {
    return std::numeric_limits<Real>::infinity();
  }
  const Real magnitude =
      total < kLeastPowerOfTwo ? 0.0L : std::ldexp(1.0L, static_cast<int>(total));
  return WithSignAfter(magnitude, m, x);
}

// The chain of m rounded products. Every 64 factors: an overflowed product stays infinite, and
// a product whose next rounded product has the same magnitude (zero among them) keeps that
// magnitude for good, since rounding is monotonic and symmetric; only its sign still moves.
Real ProductChain(std::uint32_t m, Real x) {
  Real r = 1.0L;
  std::uint32_t left = m;
  while (left >= kFactorsPerLook) {
#pragma GCC unroll 16
    for (std::uint32_t i = 0; i < kFactorsPerLook; ++i) {
      r = r * x;
    }
    left -= kFactorsPerLook;
    if (!std::isfinite(r)) {
      return r;
    }
    if (std::fabs(r * x) == std::fabs(r)) {
      return WithSignAfter(r, left, x);
    }
  }
  for (; left > 0; --left) {
    r = r * x;
  }
  return r;
}

// The chains of up to kInterleaved factors in step, each as ProductChain takes it: the same
// products, looks and ends. A chain that has ended, and a place no factor fills, go on as 1·1,
// which is exact and raises no flag.
constexpr std::size_t kInterleaved = 4;

void InterleavedChains(std::uint32_t m, const Real (&xs)[kInterleaved], std::size_t count,
                       Real (&out)[kInterleaved]) {
  Real r[kInterleaved] = {1.0L, 1.0L, 1.0L, 1.0L};
  Real x[kInterleaved] = {1.0L, 1.0L, 1.0L, 1.0L};
  bool running[kInterleaved] = {false, false, false, false};
  for (std::size_t j = 0; j < count; ++j) {
    x[j] = xs[j];
    running[j] = true;
  }
  std::size_t left_running = count;
  std::uint32_t left = m;
  while (left >= kFactorsPerLook && left_running > 0) {
#pragma GCC unroll 16
    for (std::uint32_t i = 0; i < kFactorsPerLook; ++i) {
      r[0] = r[0] * x[0];
      r[1] = r[1] * x[1];
      r[2] = r[2] * x[2];
      r[3] = r[3] * x[3];
    }
    left -= kFactorsPerLook;
    for (std::size_t j = 0; j < count; ++j) {
      if (!running[j]) {
        continue;
      }
      const bool overflowed = !std::isfinite(r[j]);
      if (overflowed || std::fabs(r[j] * x[j]) == std::fabs(r[j])) {
        out[j] = overflowed ? r[j] : WithSignAfter(r[j], left, x[j]);
        running[j] = false;
        --left_running;
        r[j] = 1.0L;
        x[j] = 1.0L;
      }
    }
  }
  for (std::size_t j = 0; j < count; ++j) {
    if (running[j]) {
      for (std::uint32_t i = 0; i < left; ++i) {
        r[j] = r[j] * x[j];
      }
      out[j] = r[j];
    }
  }
}

// The product when a shortcut gives it without the whole chain.
bool ShortcutProduct(std::uint32_t m, Real x, Real& product) {
  if (m == 0) {
    product = 1.0L;
    return true;
  }
  if (!std::isfinite(x)) {
    product = x;  // 1·x: a NaN stays one, an infinity is the overflow
    return true;
  }
  if (x == 0 || std::fabs(x) == 1) {
    product = WithSignAfter(std::fabs(x), m, x);
    return true;
  }
  if (std::int64_t e = 0; PowerOfTwoExponent(x, e)) {
    product = PowerOfTwoProduct(m, x, e);
    return true;
  }
  return false;
}

}  // namespace

void PowerProducts(std::uint32_t m, const Real* xs, std::size_t count, Real* out) {
  Real chained[kInterleaved];
  std::size_t where[kInterleaved];
  std::size_t waiting = 0;
  const auto run_waiting = [&] {
    Real products[kInterleaved];
    InterleavedChains(m, chained, waiting, products);
    for (std::size_t j = 0; j < waiting; ++j) {
      out[where[j]] = products[j];
    }
    waiting = 0;
  };
  for (std::size_t i = 0; i < count; ++i) {
    Real product = 0;
    if (ShortcutProduct(m, xs[i], product)) {
      out[i] = product;
      continue;
    }
    chained[waiting] = xs[i];
    where[waiting] = i;
    if (++waiting == kInterleaved) {
      run_waiting();
    }
  }
  if (waiting == 1) {
    out[where[0]] = ProductChain(m, chained[0]);
  } else if (waiting > 1) {
    run_waiting();
  }
}

Real PowerProduct(std::uint32_t m, Real x) {
  Real product = 0;
  return ShortcutProduct(m, x, product) ? product : ProductChain(m, x);
}

Real RaiseToIntegerByLoop(std::int32_t n, Real x) {
  const bool negative = n < 0;
  Real r = 1.0L;
  const std::uint32_t m = FactorCount(n);
  for (std::uint32_t i = 0; i < m; ++i) {
    r = Mul(r, x);
  }
  if (negative) {
    r = Div(1.0L, r);
  }
  return r;
}

}  // namespace integrale
