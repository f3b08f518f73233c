#include "numtext/exact_scale.h"

#include "base/real_bits.h"

namespace integrale {

namespace {

// GCC's 128-bit integer: products and quotients of 64-bit values stay exact in it.
__extension__ using Wide = unsigned __int128;

constexpr std::uint64_t kPowersOfTen[kExactScaleLimit + 1] = {
    1u,
    10u,
    100u,
    1000u,
    10000u,
    100000u,
    1000000u,
    10000000u,
    100000000u,
    1000000000u,
    10000000000u,
    100000000000u,
    1000000000000u,
    10000000000000u,
    100000000000000u,
    1000000000000000u,
    10000000000000000u,
    100000000000000000u,
    1000000000000000000u,
};

int BitLength(Wide v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  if (high != 0) {
    return 128 - __builtin_clzll(high);
  }
  const auto low = static_cast<std::uint64_t>(v);
  return low == 0 ? 0 : 64 - __builtin_clzll(low);
}

// The Real nearest to (v + a fraction) · 2^e for v > 0, where the fraction, below one unit of v,
// is non-zero exactly when sticky; ties go to the even significand. The values here stay far
// inside the normal range, so the exponent needs no check.
Real NearestReal(Wide v, int e, bool sticky) {
  const int length = BitLength(v);
  std::uint64_t significand = 0;
  if (length <= 64) {
    significand = static_cast<std::uint64_t>(v) << (64 - length);  // exact: sticky is false here
    e -= 64 - length;
  } else {
    const int drop = length - 64;
    const Wide half = Wide{1} << (drop - 1);
    const Wide rest = v & ((Wide{1} << drop) - 1);
    significand = static_cast<std::uint64_t>(v >> drop);
    e += drop;
    const bool up = rest > half || (rest == half && (sticky || (significand & 1u) != 0));
    if (up && ++significand == 0) {
      significand = std::uint64_t{1} << 63;  // carried into the next binade
      ++e;
    }
  }
  const int biased = e + 63 + RealBits::kExponentBias;
  return RealFromBits(static_cast<std::uint16_t>(biased), significand);
}

}  // namespace

Real ScaleIntegerExactly(std::uint64_t x, int k) {
  if (x == 0) {
    return 0.0L;
  }
  if (k >= 0) {
    return NearestReal(Wide{x} * kPowersOfTen[k], 0, false);
  }
  // x·2^s / 10^|k| with s chosen so that the quotient has 66 or 67 bits: two or more bits
  // beyond the significand, and the remainder for the rest.
  const std::uint64_t divisor = kPowersOfTen[-k];
  const int s = 66 + BitLength(divisor) - BitLength(x);
  const Wide numerator = Wide{x} << s;
  return NearestReal(numerator / divisor, -s, numerator % divisor != 0);
}

}  // namespace integrale
