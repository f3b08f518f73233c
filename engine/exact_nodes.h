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
//
// Segments: that placement costs two integer conversions and four operations a node, more than
// a cheap integrand. On long lines (K ≥ 2^19) of normal scale, the nodes go in segments of 2048
// indices: node j = 2048·k + i is R_k + i·δ, R_k the node 2048·k placed as above and δ the step
// (B − A)·s/K rounded, both products rounded once. i·δ is within 2^−63·2^11·|Δ| < 2^13/K ulp(M)
// ≤ ulp(M)/64 of i·Δ, Δ < 2^65·ulp(M)/K the exact step, and the sum rounds by ulp(M)/2 at most:
// 0.76 + 1/64 + 1/2 < 1.28 ulp(M), for two operations a node.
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
    segmented_ = parts_ >= kSegmentedFromParts && last_scale_ == 1;
    if (segmented_) {
      const Real step =
          detail::RoundedToReal(static_cast<detail::Int128>(quotient_)) * first_scale_;
      step_ = descending_ ? -step : step;
    }
  }

  // The indices of a segment, and the least K that has them.
  static constexpr std::uint64_t kSegmentIndices = 2048;
  static constexpr std::uint64_t kSegmentedFromParts = std::uint64_t{1} << 19;

  // Node j, j ≤ K: exactly a at 0 and b at K.
  Real At(std::uint64_t j) const {
    if (j == 0) {
      return a_;
    }
    if (j == parts_) {
      return b_;
    }
    if (segmented_) {
      const std::uint64_t i = j % kSegmentIndices;
      return FromOffset(OffsetOf(j - i)) + static_cast<Real>(static_cast<std::int64_t>(i)) * step_;
    }
    return FromOffset(OffsetOf(j));
  }

  // The nodes j, j + step, j + 2·step, … one after another, with the bits of At and no
  // division left: along a segment the index goes up as a Real (exact: it stays below 2^12), and
  // a segment's first node, or every node off the segments, has its offset carried from the last
  // in integers, so that it stays exact. The ends j = 0 and j = K are not replaced by a and b
  // here; the caller takes them from At.
  class Cursor {
   public:
    Cursor(const NodeLine& line, std::uint64_t j, std::uint64_t step)
        : line_(&line), index_(j), step_(step) {
      const std::uint64_t base = line.segmented_ ? j - j % kSegmentIndices : j;
      const std::uint64_t stride = line.segmented_ ? kSegmentIndices : step;
      const detail::Uint128 stride_carry = static_cast<detail::Uint128>(stride) * line.remainder_;
      stride_quotient_ = stride * line.quotient_ + stride_carry / line.parts_;
      stride_remainder_ = static_cast<std::uint64_t>(stride_carry % line.parts_);
      const detail::Uint128 carry = static_cast<detail::Uint128>(base) * line.remainder_;
      offset_ = base * line.quotient_ + carry / line.parts_;
      remainder_ = static_cast<std::uint64_t>(carry % line.parts_);
      if (line.segmented_) {
        segment_end_ = base + kSegmentIndices;
        segment_node_ = line.FromOffset(offset_);
        in_segment_ = static_cast<Real>(j - base);
        real_step_ = static_cast<float>(step);
      }
    }
    // Inline in the rules' loops, which keep the cursor in registers.
    [[gnu::always_inline]] Real Next() {
      if (!line_->segmented_) {
        const Real x = line_->FromOffset(offset_);
        index_ += step_;
        Stride();
        return x;
      }
      const Real x = segment_node_ + in_segment_ * line_->step_;
      index_ += step_;
      in_segment_ = in_segment_ + real_step_;
      if (index_ >= segment_end_) [[unlikely]] {
        NextSegment();
      }
      return x;
    }

   private:
    // The offset one stride on: a segment, or a step off the segments.
    void Stride() {
      offset_ += stride_quotient_;
      remainder_ += stride_remainder_;  // both below K < 2^33: no overflow
      if (remainder_ >= line_->parts_) {
        remainder_ -= line_->parts_;
        ++offset_;
      }
    }
    void NextSegment() {
      while (index_ >= segment_end_) {
        Stride();
        segment_end_ += kSegmentIndices;
      }
      segment_node_ = line_->FromOffset(offset_);
      in_segment_ = static_cast<Real>(index_ - (segment_end_ - kSegmentIndices));
    }

    const NodeLine* line_;
    std::uint64_t index_;
    std::uint64_t step_;
    detail::Uint128 stride_quotient_ = 0;
    std::uint64_t stride_remainder_ = 0;
    detail::Uint128 offset_ = 0;  // of the segment's first index, or of the index
    std::uint64_t remainder_ = 0;
    std::uint64_t segment_end_ = 0;
    Real segment_node_ = 0;
    Real in_segment_ = 0;
    float real_step_ = 0;  // a memory operand: the x87 registers are too few
  };

  // Where the line is segmented: the first node of node j's segment and j's index in it, from
  // which j + i·step is first_node + (index + i·step)·Step() while it stays in the segment.
  struct SegmentPlace {
    Real first_node;
    std::int64_t index;
  };
  bool Segmented() const { return segmented_; }
  static bool InOneSegment(std::uint64_t j, std::uint64_t last) {
    return j / kSegmentIndices == last / kSegmentIndices;
  }
  SegmentPlace SegmentOf(std::uint64_t j) const {
    const std::uint64_t i = j % kSegmentIndices;
    return {FromOffset(OffsetOf(j - i)), static_cast<std::int64_t>(i)};
  }
  Real Step() const { return step_; }

  // Nodes j, j + step, …, count of them, into xs: the bits of At.
  void LayOut(std::uint64_t j, std::uint64_t step, std::uint64_t count, Real* xs) const {
    Cursor cursor(*this, j, step);
    for (std::uint64_t i = 0; i < count; ++i) {
      xs[i] = cursor.Next();
    }
    if (count > 0 && j == 0) {
      xs[0] = a_;
    }
    if (count > 0 && j + (count - 1) * step == parts_) {
      xs[count - 1] = b_;
    }
  }

 private:
  // ⌊j·(B − A)·2^32 / K⌋, exact.
  detail::Uint128 OffsetOf(std::uint64_t j) const {
    const detail::Uint128 carry = static_cast<detail::Uint128>(j) * remainder_;
    return j * quotient_ + carry / parts_;
  }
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
  bool segmented_ = false;
  Real step_ = 0;  // δ, signed, where segmented
};

}  // namespace integrale
