// The integer scaling against the rounded step of ScaleByPowerOfTen it stands in for.
#include "numtext/exact_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "base/real_bits.h"
#include "numtext/number_text.h"

namespace integrale {
namespace {

void ExpectSameAsScaling(std::uint64_t x, int k) {
  const RealBits want = RealBits::Of(ScaleByPowerOfTen(static_cast<Real>(x), k));
  const RealBits got = RealBits::Of(ScaleIntegerExactly(x, k));
  EXPECT_EQ(want.sign_exponent, got.sign_exponent) << x << "E" << k;
  EXPECT_EQ(want.significand, got.significand) << x << "E" << k;
}

TEST(ScaleIntegerExactly, GivesTheRoundedStepOfTheScaling) {
  // Exact values, the largest integer, ties of the product (odd multiples of a half unit) and
  // carries into the next binade.
  const std::uint64_t edges[] = {0,
                                 1,
                                 5,
                                 15,
                                 75,
                                 314159265358979u,
                                 UINT64_MAX,
                                 UINT64_MAX - 1,
                                 (std::uint64_t{1} << 63) + 1,
                                 (std::uint64_t{1} << 63) + 3,
                                 0xFFFFFFFFFFFFFFF5u,
                                 999999999999999999u,
                                 11805916207174113034u};  // times 100: 2^70 − 24, up to 2^70
  for (const std::uint64_t x : edges) {
    for (int k = -kExactScaleLimit; k <= kExactScaleLimit; ++k) {
      ExpectSameAsScaling(x, k);
    }
  }
  std::mt19937_64 random(18);
  std::uniform_int_distribution<int> bits(1, 64);
  std::uniform_int_distribution<int> power(-kExactScaleLimit, kExactScaleLimit);
  for (int i = 0; i < 100000; ++i) {
    const int b = bits(random);
    const std::uint64_t x = b == 64 ? random() : random() & ((std::uint64_t{1} << b) - 1);
    ExpectSameAsScaling(x, power(random));
  }
  ResetFloatEnvironment();
}

}  // namespace
}  // namespace integrale
