// The abscissae a + j·(b − a)/K, j = 0 … K, each placed from its index, so that no rounding of
// an earlier node reaches a later one (the walk x ← x + h drifts by up to a rounding a step).
//
// Method: a and b become integers A, B on a grid of s = ulp(M)/4, M = max(|a|, |b|) (truncated
// towards 0, so |A·s| ≤ |a|: every grid node lies within the limits' range and none overflows).
// The node is then Q_j·s·2^−32 with Q_j = A·2^32 + ⌊j·(B − A)·2^32 / K⌋ in 128-bit integers,
// exact but for the truncation of the quotient, rounded to Real once (a 128-bit integer is two
// 64-bit halves, each exact, whose sum is the one rounding) and scaled by a power of two.
// Bound: |x_j − (a + j(b − a)/K)| < s (the grid, a convex combination of the errors of A and B)
// + s·2^−32 (the quotient) + ulp(M)/2 (the rounding) ≤ 0.76 ulp(M); where the node is subnormal,
// the scaling rounds again, by half a quantum, ≤ 1.26 ulp(M). ulp(M) is 2^(e−63) for
// 2^e ≤ M < 2^(e+1), at least the subnormal quantum 2^−16445. All in the caller's rounding; the
// bound is that of the standard 64-bit precision.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/real.h"

namespace integrale {

namespace detail {

// 128-bit integers hold the grid's products exactly (GCC's, beyond ISO C++).
__extension__ typedef __int128 Int128;            // NOLINT(modernize-use-using)
__extension__ typedef unsigned __int128 Uint128;  // NOLINT(modernize-use-using)

// Bits of the quotient below the grid: its truncation then costs at most s·2^−32.
constexpr int kNodeGuardBits = 32;
// The grid is a quarter of ulp(M): the truncation of a and b costs at most ulp(M)/4.
constexpr int kNodeGridBelowUlp = 2;
// The exponent of the smallest subnormal's quantum, and a scaling that keeps every product of
// the node's integer (≥ 1) by a power of two normal, so that only the last factor can round.
constexpr int kQuantumExponent = -16445;
constexpr int kNormalScaleLimit = -16000;

// v / 2^exponent truncated towards 0; v is within M, so the quotient has at most 66 bits.
inline Int128 OnGrid(Real v, int exponent) {
  if (v == 0) {
    return 0;
  }
  int e = 0;
  const Real fraction = std::frexp(std::fabs(v), &e);
  // |v| = m·2^(e − 64) with m the 64 significant bits, an exact integer.
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  const int shift = e - 64 - exponent;
  Uint128 magnitude = 0;
  if (shift >= 0) {
    magnitude = static_cast<Uint128>(m) << shift;
  } else if (shift > -64) {
    magnitude = m >> -shift;
  }
  const auto grid = static_cast<Int128>(magnitude);
  return v < 0 ? -grid : grid;
}

// A 128-bit integer rounded once to Real: the upper part times 2^63 and the lower 63 bits are
// both exact, so their sum is the only rounding.
inline Real RoundedToReal(Int128 q) {
  const Int128 upper = q >> 63;  // the floor, for a negative q too
  const Int128 lower = q - upper * (static_cast<Int128>(1) << 63);
  return static_cast<Real>(static_cast<std::int64_t>(upper)) * 0x1p63L +
         static_cast<Real>(static_cast<std::int64_t>(lower));
}

}  // namespace detail

class NodeLine {
 public:
  // The nodes of [a, b] in K ≥ 1 parts, K < 2^33.
  NodeLine(Real a, Real b, std::uint64_t parts) : a_(a), b_(b), parts_(parts) {
    int e = 0;
    static_cast<void>(std::frexp(std::max(std::fabs(a), std::fabs(b)), &e));
    const int grid = std::max(e - 64, detail::kQuantumExponent) - detail::kNodeGridBelowUlp;
    const detail::Int128 lower = detail::OnGrid(a, grid);
    const detail::Int128 span = detail::OnGrid(b, grid) - lower;
    descending_ = span < 0;
    const detail::Uint128 width = static_cast<detail::Uint128>(descending_ ? -span : span)
                                  << detail::kNodeGuardBits;
    quotient_ = width / parts_;
    remainder_ = static_cast<std::uint64_t>(width % parts_);
    start_ = lower * (static_cast<detail::Int128>(1) << detail::kNodeGuardBits);
    const int scale = grid - detail::kNodeGuardBits;
    first_scale_ = std::ldexp(1.0L, std::max(scale, detail::kNormalScaleLimit));
    last_scale_ = std::ldexp(1.0L, std::min(scale - detail::kNormalScaleLimit, 0));
  }

  // Node j, j ≤ K: exactly a at 0 and b at K.
  Real At(std::uint64_t j) const {
    if (j == 0) {
      return a_;
    }
    if (j == parts_) {
      return b_;
    }
    const detail::Uint128 carry = static_cast<detail::Uint128>(j) * remainder_;
    return FromOffset(j * quotient_ + carry / parts_);
  }

  // Nodes j, j + step, …, count of them, into xs: the same bits as At, the quotient carried
  // from node to node in integers, so that it stays exact.
  void LayOut(std::uint64_t j, std::uint64_t step, std::uint64_t count, Real* xs) const {
    const detail::Uint128 step_carry = static_cast<detail::Uint128>(step) * remainder_;
    const detail::Uint128 step_quotient = step * quotient_ + step_carry / parts_;
    const auto step_remainder = static_cast<std::uint64_t>(step_carry % parts_);
    const detail::Uint128 carry = static_cast<detail::Uint128>(j) * remainder_;
    detail::Uint128 offset = j * quotient_ + carry / parts_;
    auto remainder = static_cast<std::uint64_t>(carry % parts_);
    for (std::uint64_t i = 0; i < count; ++i) {
      xs[i] = FromOffset(offset);
      offset += step_quotient;
      remainder += step_remainder;  // both below K < 2^33: no overflow
      if (remainder >= parts_) {
        remainder -= parts_;
        ++offset;
      }
    }
    if (count > 0 && j == 0) {
      xs[0] = a_;
    }
    if (count > 0 && j + (count - 1) * step == parts_) {
      xs[count - 1] = b_;
    }
  }

 private:
  Real FromOffset(detail::Uint128 offset) const {
    const auto signed_offset = static_cast<detail::Int128>(offset);
    const detail::Int128 q = descending_ ? start_ - signed_offset : start_ + signed_offset;
    return detail::RoundedToReal(q) * first_scale_ * last_scale_;
  }

  Real a_;
  Real b_;
  std::uint64_t parts_;
  bool descending_ = false;
  detail::Int128 start_ = 0;      // A·2^32
  detail::Uint128 quotient_ = 0;  // ⌊|B − A|·2^32 / K⌋
  std::uint64_t remainder_ = 0;   // |B − A|·2^32 mod K
  Real first_scale_ = 1;          // s·2^−32, or its part that keeps the product normal
  Real last_scale_ = 1;           // the rest, 1 unless the nodes are near the subnormals
};

}  // namespace integrale
