/*
 * Repeats the expected multiplications or divisions by table entries and compares results exactly,
 * since each step rounds and another order could change the last bits. The first test needs at
 * most one entry per table; the second needs repeated large entries or runs into zero, infinity or
 * NaN.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/real.h"
#include "numtext/number_text.h"
#include "numtext/power_tables.h"

namespace integrale {
namespace {

TEST(ScaleByPowerOfTen, TakesTheTableEntriesInOrder) {
  // The small table starts at 10^0, the others at one step, so middle index 1 is 10^64 and large
  // index 2 is 10^1536.
  const Real small7 = kSmallPowersOfTen[7];
  const Real middle2 = kMiddlePowersOfTen[1];
  const Real large3 = kLargePowersOfTen[2];
  const Real x = 1.2345L;
  // The last case splits 5119 into 31 + 480 + 4608.
  const struct {
    std::int32_t k;
    Real want;
  } cases[] = {
      {0, x},
      {7, x * small7},
      {-7, x / small7},
      {64, x * kSmallPowersOfTen[0] * middle2},
      {64 + 7, x * small7 * middle2},
      {1536 + 64 + 7, x * small7 * middle2 * large3},
      {-(1536 + 64 + 7), x / small7 / middle2 / large3},
      {1536, x * kSmallPowersOfTen[0] * large3},
      {5119, x * kSmallPowersOfTen[31] * kMiddlePowersOfTen[14] * kLargePowersOfTen[8]},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.want, ScaleByPowerOfTen(x, c.k)) << "k = " << c.k;
  }
}

TEST(ScaleByPowerOfTen, GoesOnPastTheTablesWithoutReadingBeyondThem) {
  const Real infinity = std::numeric_limits<Real>::infinity();
  // 10^5120 exceeds Real's range, so 5120 is applied as 4608, then 512.
  const struct {
    const char* name;
    Real x;
    std::int32_t k;
    Real want;
  } cases[] = {
      {"largest down 5120", LDBL_MAX, -5120,
       LDBL_MAX / kLargePowersOfTen[8] / kLargePowersOfTen[0]},
      {"one down 5120", 1, -5120, 0},
      {"one down 2^31", 1, std::numeric_limits<std::int32_t>::min(), 0},
      {"minus one down 6000", -1, -6000, -0.0L},
      {"zero up 2^31 - 1", 0, std::numeric_limits<std::int32_t>::max(), 0},
      {"smallest subnormal up 5120", 0x1p-16445L, 5120,
       0x1p-16445L * kLargePowersOfTen[8] * kLargePowersOfTen[0]},
      {"smallest subnormal up 10000", 0x1p-16445L, 10000, infinity},
      {"minus one up 9000", -1, 9000, -infinity},
  };
  for (const auto& c : cases) {
    const Real got = ScaleByPowerOfTen(c.x, c.k);
    EXPECT_EQ(c.want, got) << c.name;
    // Negative zero equals zero under ==, so the sign needs its own check.
    EXPECT_EQ(std::signbit(c.want), std::signbit(got)) << c.name;
  }
  // NaN never equals itself, so it cannot be a table case.
  EXPECT_TRUE(std::isnan(ScaleByPowerOfTen(std::numeric_limits<Real>::quiet_NaN(), -8000)));
}

}  // namespace
}  // namespace integrale
