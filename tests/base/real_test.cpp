#include "base/real.h"

#include <gtest/gtest.h>

#include <cfenv>

#include "base/real_bits.h"

namespace integrale {
namespace {

// volatile keeps the compiler from folding the sums at its own precision.
Real SumAtRunTime(Real x, Real y) {
  volatile Real a = x;
  volatile Real b = y;
  return a + b;
}

TEST(FloatEnvironment, RoundsToSixtyFourBitsToNearestEven) {
  ResetFloatEnvironment();
  EXPECT_EQ(1.0L + 0x1p-63L, SumAtRunTime(1.0L, 0x1p-63L))
      << "a 53-bit precision control would drop it";
  EXPECT_EQ(1.0L, SumAtRunTime(1.0L, 0x1p-64L)) << "the tie goes to the even significand";
  EXPECT_EQ(1.0L + 0x1p-62L, SumAtRunTime(1.0L + 0x1p-63L, 0x1p-64L)) << "the tie goes up to even";
}

TEST(FloatEnvironment, ResetRestoresControlEmptiesStackAndClearsFlags) {
  SetX87ControlWord(0x0F7F);  // round towards zero, 24-bit precision
  volatile Real zero = 0;
  volatile Real q = 1 / zero;  // raises the x87 zero-divide flag
  static_cast<void>(q);
  std::feraiseexcept(FE_OVERFLOW);  // and an SSE flag
  EXPECT_FALSE(FloatEnvironmentIsStandard());
  ResetFloatEnvironment();
  EXPECT_TRUE(FloatEnvironmentIsStandard());
  EXPECT_EQ(StandardFloatEnvironment::kX87ControlWord, X87ControlWord());
  EXPECT_EQ(0, X87StatusWord() & 0xFF);
}

TEST(RealBits, SeesSignExponentAndSignificand) {
  const RealBits third = RealBits::Of(0xA.AAAAAAAAAAAAAABp-5L);
  EXPECT_EQ(0x3FFD, third.sign_exponent);
  EXPECT_EQ(0xAAAAAAAAAAAAAAABull, third.significand);
  EXPECT_TRUE(RealBits::Of(-0.0L).Negative());
  EXPECT_EQ(-2.0L, RealFromBits(0xC000, 0x8000000000000000ull));
}

}  // namespace
}  // namespace integrale
