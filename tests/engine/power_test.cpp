// RaiseToInteger's shortcuts against the plain loop of rounded products, bit for bit and error
// for error: on the boundaries of each shortcut, then on seeded random factors and counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "base/real_bits.h"
#include "engine/integrands.h"
#include "engine/power.h"
#include "tests/support/bits_outcome.h"
#include "tests/support/error_of.h"

namespace integrale {
namespace {

using testing::Outcome;
using testing::OutcomeOf;

std::string Describe(std::int32_t n, Real x) {
  const RealBits bits = RealBits::Of(x);
  std::ostringstream text;
  text << "n = " << n << ", x = " << std::hex << bits.sign_exponent << ":" << bits.significand;
  return text.str();
}

void ExpectSameAsLoop(std::int32_t n, Real x) {
  const Outcome want = OutcomeOf([&] { return RaiseToIntegerByLoop(n, x); });
  const Outcome got = OutcomeOf([&] { return RaiseToInteger(n, x); });
  EXPECT_EQ(want.error, got.error) << Describe(n, x);
  EXPECT_EQ(want.sign_exponent, got.sign_exponent) << Describe(n, x);
  EXPECT_EQ(want.significand, got.significand) << Describe(n, x);
}

struct PowerCase {
  const char* name;
  std::int32_t n;
  Real x;
};

TEST(RaiseToInteger, ShortcutsGiveThePlainLoopsResultsAndErrors) {
  constexpr Real kMax = std::numeric_limits<Real>::max();
  constexpr Real kTiny = std::numeric_limits<Real>::denorm_min();
  const PowerCase cases[] = {
      {"zero, even count", 4, 0},
      {"negative zero, odd count", 3, -0.0L},
      {"negative zero, even count", 2, -0.0L},
      {"1/0", -1, 0},
      {"1/(-0)", -3, -0.0L},
      {"one", 1000, 1},
      {"minus one, odd", 999, -1},
      {"minus one, even, negative n", -1000, -1},
      {"2^16383, the last normal power", 16383, 2},
      {"2^16384 overflows", 16384, 2},
      {"(-2)^16383", 16383, -2},
      {"4^8192 overflows", 8192, 4},
      {"2^-16382, the smallest normal", 16382, 0.5L},
      {"2^-16445, the smallest subnormal", 16445, 0.5L},
      {"2^-16446, the tie that rounds to zero", 16446, 0.5L},
      {"(-0.5)^16445", 16445, -0.5L},
      {"(-0.5)^16447: a zero of alternating sign", 16447, -0.5L},
      {"(-0.5)^16448", 16448, -0.5L},
      {"0.5^-16445: 1/r overflows", -16445, 0.5L},
      {"0.5^-16446: 1/0", -16446, 0.5L},
      {"0.5^-16383", -16383, 0.5L},
      {"0.125^5482: 2^-16446 rounds to zero", 5482, 0.125L},
      {"0.125^5481", 5481, 0.125L},
      {"the smallest subnormal, once", 1, kTiny},
      {"the smallest subnormal, twice", 2, kTiny},
      {"a subnormal power of two", 3, 0x1p-6000L},
      {"2^-1 from a subnormal: 2^-16400", 1, 0x1p-16400L},
      {"the largest finite, once", 1, kMax},
      {"the largest finite, twice", 2, kMax},
      {"0.9: a fixed point among the subnormals", 200000, 0.9L},
      {"-0.9: the fixed point with alternating sign", 200001, -0.9L},
      {"-0.9, negative n", -200000, -0.9L},
      {"0.999: a smaller fixed point", 1000000, 0.999L},
      {"1 - 2^-64, the nearest below one", 1000000, 1 - 0x1p-64L},
      {"1 + 2^-63, the nearest above one", 1000000, 1 + 0x1p-63L},
      {"1.5 overflows after many factors", 1000000, 1.5L},
      {"-1.5 overflows", 27977, -1.5L},
      {"-1.5, just in range", 27976, -1.5L},
      {"-1.5, negative n, just in range", -27976, -1.5L},
      {"0.75 down to zero", 1000000, 0.75L},
      {"0.75 down to zero, then 1/0", -1000000, 0.75L},
      {"a count under one look", 63, 1.1L},
      {"a count of exactly one look", 64, -1.1L},
      {"a count of one look and one", 65, 1.1L},
  };
  for (const PowerCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameAsLoop(c.n, c.x);
  }
}

// Factors of every kind the shortcuts tell apart: powers of two, zeros, ones, values near one
// that reach a fixed point or overflow late, and ordinary values, small and large.
Real RandomFactor(std::mt19937_64& random) {
  std::uniform_int_distribution<int> kind(0, 5);
  std::uniform_int_distribution<int> exponent(-16445, 16383);
  std::uniform_real_distribution<double> unit(-2.0, 2.0);
  std::uniform_int_distribution<int> near(1, 40);
  const Real sign = random() % 2 == 0 ? 1.0L : -1.0L;
  switch (kind(random)) {
    case 0:
      return sign * std::ldexp(1.0L, exponent(random) % 64);
    case 1:
      return sign * std::ldexp(1.0L, exponent(random));
    case 2:
      return random() % 2 == 0 ? sign * 0.0L : sign;
    case 3:
      return sign * (1 + std::ldexp(static_cast<Real>(unit(random)), -near(random)));
    case 4:
      return static_cast<Real>(unit(random));
    default:
      return std::ldexp(static_cast<Real>(unit(random)), exponent(random));
  }
}

TEST(RaiseToInteger, ShortcutsGiveThePlainLoopsResultsOnRandomFactors) {
  std::mt19937_64 random(20261216);
  std::uniform_int_distribution<int> digits(0, 6);
  for (int i = 0; i < 400; ++i) {
    const Real x = RandomFactor(random);
    std::uniform_int_distribution<std::int32_t> count(
        0, static_cast<std::int32_t>(std::pow(10.0, digits(random))));
    const std::int32_t m = count(random);
    ExpectSameAsLoop(random() % 2 == 0 ? m : -m, x);
  }
}

}  // namespace
}  // namespace integrale
