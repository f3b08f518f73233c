// RaiseToInteger's shortcuts against the plain loop of rounded products, bit for bit and error
// for error: on the boundaries of each shortcut, then on seeded random factors and counts.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/real_bits.h"
#include "engine/integrand_kernels.h"
#include "engine/integrands.h"
#include "engine/power.h"
#include "tests/support/bits_outcome.h"
#include "tests/support/error_of.h"

namespace integrale {
namespace {

using testing::Outcome;
using testing::OutcomeOf;

// The factor is shown by its bits in hexadecimal, since neighbours such as 1 and 1 + 2^-63 look
// alike in short decimals. The count is written before the switch to hexadecimal and stays
// decimal.
std::string Describe(std::int32_t n, Real x) {
  const RealBits bits = RealBits::Of(x);
  std::ostringstream text;
  text << "n = " << n << ", x = " << std::hex << bits.sign_exponent << ":" << bits.significand;
  return text.str();
}

// The plain loop is the reference. Comparing error, sign with exponent, and significand apart
// tells 0 from -0 and shows which part of a result differs.
void ExpectSameAsLoop(std::int32_t n, Real x) {
  const Outcome want = OutcomeOf([&] { return RaiseToIntegerByLoop(n, x); });
  const Outcome got = OutcomeOf([&] { return RaiseToInteger(n, x); });
  EXPECT_EQ(want.error, got.error) << Describe(n, x);
  EXPECT_EQ(want.sign_exponent, got.sign_exponent) << Describe(n, x);
  EXPECT_EQ(want.significand, got.significand) << Describe(n, x);
}

struct PowerCase {
  const char* name;
  // The count comes before the factor, in the argument order of RaiseToInteger; a negative count
  // asks for the reciprocal of the product.
  std::int32_t n;
  Real x;
};

TEST(RaiseToInteger, ShortcutsGiveThePlainLoopsResultsAndErrors) {
  constexpr Real kMax = std::numeric_limits<Real>::max();
  constexpr Real kTiny = std::numeric_limits<Real>::denorm_min();
  // Most limits follow from powers of two. The largest is 2^16383, so 4^8192 = 2^16384 overflows.
  // The smallest subnormal is 2^-16445; half of it is a tie that rounds to even, to zero, and
  // 0.125^5482 = 2^-16446 meets the same tie. A product can also stop shrinking: four units of the
  // smallest subnormal times 0.9 is 3.6 units, which rounds back to four, so further factors
  // change nothing but, for -0.9, the sign. The counts 63, 64 and 65 surround one look.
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
    // Describe prints only the count and the bits, so the trace adds the name that says which
    // boundary failed.
    SCOPED_TRACE(c.name);
    ExpectSameAsLoop(c.n, c.x);
  }
}

// Factors of every kind the shortcuts tell apart: powers of two, zeros, ones, values near one
// that reach a fixed point or overflow late, and ordinary values, small and large.
Real RandomFactor(std::mt19937_64& random) {
  // The kind is drawn first, so that rare factors such as zeros and exact powers of two come up as
  // often as ordinary ones; a uniform draw of reals would hardly ever give them.
  std::uniform_int_distribution<int> kind(0, 5);
  std::uniform_int_distribution<int> exponent(-16445, 16383);
  std::uniform_real_distribution<double> unit(-2.0, 2.0);
  std::uniform_int_distribution<int> near(1, 40);
  const Real sign = random() % 2 == 0 ? 1.0L : -1.0L;
  switch (kind(random)) {
    case 0:
      // The remainder keeps the sign of the exponent, so these powers run from 2^-63 to 2^63:
      // -16445 % 64 is -61. Such factors take many steps to leave the range, where those of the
      // next case may take one or two.
      return sign * std::ldexp(1.0L, exponent(random) % 64);
    case 1:
      // The exponent spans the whole format, from the smallest subnormal to the largest power of
      // two, and each of these powers is exact.
      return sign * std::ldexp(1.0L, exponent(random));
    case 2:
      return random() % 2 == 0 ? sign * 0.0L : sign;
    case 3:
      // The distance from one is at most 2 * 2^-near: up to 1 when near is 1, and no more than
      // 2^-39 when near is 40. The closest factors barely move over many products, while the
      // others shrink or grow at very different speeds.
      return sign * (1 + std::ldexp(static_cast<Real>(unit(random)), -near(random)));
    case 4:
      return static_cast<Real>(unit(random));
    default:
      // The low exponents give subnormals with few significant bits, and may even round to zero.
      return std::ldexp(static_cast<Real>(unit(random)), exponent(random));
  }
}

TEST(RaiseToInteger, ShortcutsGiveThePlainLoopsResultsOnRandomFactors) {
  // A fixed seed repeats the same generator sequence on every run, so a failure can be reproduced.
  std::mt19937_64 random(20261216);
  std::uniform_int_distribution<int> digits(0, 6);
  for (int i = 0; i < 400; ++i) {
    const Real x = RandomFactor(random);
    // The upper bound is itself drawn, from 1 to 1000000 in powers of ten, so short counts are as
    // well covered as long ones: digits = 2 gives a count from 0 to 100. A single uniform draw up
    // to a million would seldom fall below a thousand. The bound also limits what the plain loop
    // costs.
    std::uniform_int_distribution<std::int32_t> count(
        0, static_cast<std::int32_t>(std::pow(10.0, digits(random))));
    const std::int32_t m = count(random);
    ExpectSameAsLoop(random() % 2 == 0 ? m : -m, x);
  }
}

// Inexact and underflow are left out, so the two ways of computing may differ in those flags.
constexpr int kTrapExceptions = FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO;

// PowerProducts over the factors, in place and into another array, against PowerProduct at each
// (whose chain the tests above hold to the plain loop): the same bits, the same flags raised.
void ExpectSameAsOneByOne(std::uint32_t m, const std::vector<Real>& xs) {
  std::vector<Real> want(xs.size());
  // The flags are sticky: cleared here, they gather over the whole loop, and want_flags is the
  // union over all factors rather than a record for each one.
  std::feclearexcept(FE_ALL_EXCEPT);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    want[i] = PowerProduct(m, xs[i]);
  }
  const int want_flags = std::fetestexcept(kTrapExceptions);
  std::vector<Real> apart(xs.size());
  // The in-place run overwrites its input, so it works on a copy and xs stays whole for the
  // messages below.
  std::vector<Real> in_place = xs;
  std::feclearexcept(FE_ALL_EXCEPT);
  PowerProducts(m, xs.data(), xs.size(), apart.data());
  // The flags are read before the in-place run, which would add its own; that run is compared by
  // its bits alone.
  EXPECT_EQ(want_flags, std::fetestexcept(kTrapExceptions)) << "m = " << m;
  PowerProducts(m, in_place.data(), in_place.size(), in_place.data());
  std::feclearexcept(FE_ALL_EXCEPT);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    for (const Real got : {apart[i], in_place[i]}) {
      // Bits are compared, not values, because a NaN never equals itself and 0 equals -0; the
      // table below has factors of both sorts.
      EXPECT_EQ(RealBits::Of(want[i]).sign_exponent, RealBits::Of(got).sign_exponent)
          << Describe(static_cast<std::int32_t>(m), xs[i]) << " at " << i;
      EXPECT_EQ(RealBits::Of(want[i]).significand, RealBits::Of(got).significand)
          << Describe(static_cast<std::int32_t>(m), xs[i]) << " at " << i;
    }
  }
}

// Chains run four at a time: groups of one to nine factors, whose chains end at different
// looks (a fixed point, an overflow, a zero) or run whole, among factors of the shortcuts.
TEST(PowerProducts, InterleavedChainsGiveEachChainsBitsAndFlags) {
  struct Case {
    const char* name;
    std::uint32_t m;
    std::vector<Real> xs;
  };
  // The sizes matter as much as the factors: five leaves one chain after a group of four, and nine
  // leaves one after two groups. The count 1037 is 16 * 64 + 13, so it ends between looks. In the
  // case of shortcuts among chains, four of the ten factors are neither zeros nor powers of two,
  // and they lie scattered, so each result must find its way back to its own place. Where one
  // overflows early, 1.5 leaves the range within 30000 factors while its three neighbours stay
  // close to one for all 100000.
  const Case cases[] = {
      {"one chain", 1000, {1.1L}},
      {"two chains", 1000, {1.001L, -0.999L}},
      {"four whole chains", 5000, {1 + 1e-10L, 1 - 1e-10L, -1.0001L, 0.99999L}},
      {"five: a group and one left", 777, {1.01L, 1.02L, 1.03L, 1.04L, -1.05L}},
      {"nine, with a count off the looks",
       1000 + 37,
       {1.001L, 0.997L, -1.003L, 1.0001L, 0.9999L, 1.00001L, -0.99999L, 1.000001L, 0.9L}},
      {"one overflows early, the others run on",
       100000,
       {1.5L, 1 + 1e-12L, 1 - 1e-12L, -(1 + 1e-13L)}},
      {"fixed points at different looks", 200001, {0.9L, -0.999L, 0.75L, 1 - 0x1p-64L, 1.0000001L}},
      {"shortcuts among chains",
       4096,
       {0.0L, 1.001L, -1.0L, 0.5L, 1.002L, -0.0L, 2.0L, 1.003L, 1.0L, -1.004L}},
      {"all overflow", 30000, {1.5L, -1.5L, 1.6L, 1.7L}},
      {"a NaN and an infinity among chains",
       640,
       {std::numeric_limits<Real>::quiet_NaN(), 1.01L, std::numeric_limits<Real>::infinity(), 1.02L,
        0.98L}},
      {"the subnormal range", 70000, {0.9L, 0.8L, 0.7L, -0.6L}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameAsOneByOne(c.m, c.xs);
  }
}

TEST(PowerProducts, InterleavedChainsGiveEachChainsBitsOnRandomFactors) {
  std::mt19937_64 random(20261218);
  // One to nine factors reach every remainder of a division by four, with up to two full groups
  // before it.
  std::uniform_int_distribution<std::size_t> size(1, 9);
  // Counts start at 64, one whole look, and stay far below the million of the single-factor test.
  std::uniform_int_distribution<std::uint32_t> count(64, 20000);
  for (int i = 0; i < 60; ++i) {
    std::vector<Real> xs(size(random));
    for (Real& x : xs) {
      x = RandomFactor(random);
    }
    ExpectSameAsOneByOne(count(random), xs);
  }
}

// The piece of an expression's x^n: Power at each node, with 1/r for a negative n.
TEST(PowerProducts, APieceOfNodesGivesPowerAtEachNode) {
  using A = UncheckedArithmetic;
  // Zero, one half and minus one stand between ordinary factors, so a piece mixes shortcuts with
  // chains.
  const std::vector<Real> xs = {1.001L, 0.0L, -0.999L, 1.5L, 0.5L, 1 + 1e-9L, -1.0L, 0.9L};
  // Both signs of 1000 and 40000 are taken, so that the same product is checked as it is and as a
  // reciprocal.
  for (const std::int32_t n : {3, 63, 64, 1000, -1000, 40000, -40000}) {
    std::vector<Real> got(xs.size());
    kernel::PowerPiece<A>(n, xs.data(), xs.size(), got.data());
    for (std::size_t i = 0; i < xs.size(); ++i) {
      // No error is expected even where the arithmetic leaves the range: 0 with n = -1000 divides
      // by zero, and 1.5^40000 overflows. Such results are compared by their bits like the rest.
      const Real want = kernel::Power<A>(n, xs[i]);
      EXPECT_EQ(RealBits::Of(want).significand, RealBits::Of(got[i]).significand)
          << Describe(n, xs[i]);
      EXPECT_EQ(RealBits::Of(want).sign_exponent, RealBits::Of(got[i]).sign_exponent)
          << Describe(n, xs[i]);
    }
  }
  // Those divisions and overflows leave sticky flags behind, which are cleared so that later code
  // on this thread does not find them raised.
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
}  // namespace integrale
