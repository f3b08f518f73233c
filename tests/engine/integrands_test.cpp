/*
 * Holds each integrand to known values and errors at the edges of its domain and of the extended
 * format's range. A table pairs a deferred call with either an error text or a wanted value;
 * ErrorOf runs the call, and the value is then compared exactly or within a few units in the last
 * place. Separate tests cover two properties that single values would not show: the odd symmetry
 * of IntegrandAtanLog, and the exact order and count of the roundings in RaiseToInteger.
 */
#include "engine/integrands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "tests/support/error_of.h"

namespace integrale {
namespace {

using testing::ErrorOf;
using testing::kInvalidOp;
using testing::kOverflow;
using testing::kZeroDivide;

// Units in the last place between two Reals of the same binade.
Real UlpsApart(Real want, Real got) {
  // With a 64-bit significand, one unit in the last place of a value in [2^e, 2^(e+1)) is
  // 2^(e-63); for a want of 1 that is 2^-63. The want must be finite and not zero, since zero has
  // no binade, so the table gives its zeros a tolerance of 0 and they never come here.
  const int exponent = std::ilogb(want);
  return std::fabs(want - got) / std::ldexp(1.0L, exponent - 63);
}

struct IntegrandCase {
  const char* name;
  // Held as a closure so that a failing call fails inside ErrorOf, not while the table is being
  // built.
  std::function<Real()> call;
  Real want;          // ignored when an error is expected
  Real ulps;          // 0: exactly want (sign included)
  const char* error;  // "" for a value
};

TEST(Integrands, ValuesAndErrorsAtTheirEdges) {
  constexpr Real kMax = std::numeric_limits<Real>::max();
  // The large arguments sit on both sides of the format's limit, about 1.19E4932: 1E2466 squared
  // is 1E4932 and fits, 1E2467 squared is 1E4934 and overflows. RaiseToInteger takes the exponent
  // first, so (3, -2) is (-2)^3 = -8. A negative exponent divides last: 0.5^20000 has already
  // become 0, so the error is a division by zero, whereas 1 / 2^-16400 is an overflow.
  const IntegrandCase cases[] = {
      {"Root(2)", [] { return IntegrandRoot(2); }, 0, 0, ""},
      {"Root(-2)", [] { return IntegrandRoot(-2); }, 0, 0, ""},
      {"Root(0)", [] { return IntegrandRoot(0); }, 2, 0, ""},
      {"Root(1)", [] { return IntegrandRoot(1); }, std::sqrt(3.0L), 0, ""},
      {"Root(2.0000001)", [] { return IntegrandRoot(2.0000001L); }, 0, 0, kInvalidOp},
      {"Root(1E2466): x*x fits, 4-x*x < 0", [] { return IntegrandRoot(1E2466L); }, 0, 0,
       kInvalidOp},
      {"Root(1E2467): x*x overflows", [] { return IntegrandRoot(1E2467L); }, 0, 0, kOverflow},
      {"Sinc(0)", [] { return IntegrandSinc(0); }, 0, 0, kInvalidOp},
      {"Sinc(-0)", [] { return IntegrandSinc(-0.0L); }, 0, 0, kInvalidOp},
      {"Sinc(1E18), sine reduced", [] { return IntegrandSinc(1E18L); }, -0x9.28951FFDA655781p-63L,
       1, ""},
      {"Sinc(1E19), beyond 2^63", [] { return IntegrandSinc(1E19L); }, 0, 0, ""},
      {"Sinc(-2^63)", [] { return IntegrandSinc(-0x1p63L); }, -0.0L, 0, ""},
      {"Sinc(tiny)", [] { return IntegrandSinc(0x1p-16000L); }, 1, 0, ""},
      {"Gauss(0)", [] { return IntegrandGauss(0); }, 1, 0, ""},
      {"Gauss(1)", [] { return IntegrandGauss(1); }, 0xB.C5AB1B16779BE35p-5L, 1, ""},
      {"Gauss(100), t = -10^4", [] { return IntegrandGauss(100); }, 0x8.479F29F94542CE4p-14430L, 1,
       ""},
      {"Gauss(200) underflows", [] { return IntegrandGauss(200); }, 0, 0, ""},
      {"Gauss(1E2466): t*log2 e overflows", [] { return IntegrandGauss(1E2466L); }, 0, 0,
       kOverflow},
      {"Gauss(1E2467): x*x overflows", [] { return IntegrandGauss(-1E2467L); }, 0, 0, kOverflow},
      {"AtanLog(0)", [] { return IntegrandAtanLog(0); }, 0, 0, ""},
      {"AtanLog(1)", [] { return IntegrandAtanLog(1); }, 0xB.703B35B40B2414Ap-4L, 2, ""},
      {"AtanLog(1E2467)", [] { return IntegrandAtanLog(1E2467L); }, 0, 0, kOverflow},
      {"AtanLog(1E2000)", [] { return IntegrandAtanLog(1E2000L); },
       (0xC.90FDAA22168C235p-2L / 2) / std::log(1E4000L), 2, ""},
      {"Power(0, 0)", [] { return RaiseToInteger(0, 0); }, 1, 0, ""},
      {"Power(0, max)", [] { return RaiseToInteger(0, kMax); }, 1, 0, ""},
      {"Power(-1, 0)", [] { return RaiseToInteger(-1, 0); }, 0, 0, kZeroDivide},
      {"Power(3, -2)", [] { return RaiseToInteger(3, -2); }, -8, 0, ""},
      {"Power(-2, 2)", [] { return RaiseToInteger(-2, 2); }, 0.25L, 0, ""},
      {"Power(5000, 10)", [] { return RaiseToInteger(5000, 10); }, 0, 0, kOverflow},
      {"Power(-20000, 0.5) underflows, then 1/0", [] { return RaiseToInteger(-20000, 0.5L); }, 0, 0,
       kZeroDivide},
      {"Power(-1, subnormal): 1/r overflows", [] { return RaiseToInteger(-1, 0x1p-16400L); }, 0, 0,
       kOverflow},
      {"Power(16445, 0.5): the smallest subnormal", [] { return RaiseToInteger(16445, 0.5L); },
       std::numeric_limits<Real>::denorm_min(), 0, ""},
      {"Power(3, 1E2000): fails at the 3rd factor", [] { return RaiseToInteger(3, 1E2000L); }, 0, 0,
       kOverflow},
      {"Power(-2147483648, 2)", [] { return RaiseToInteger(INT32_MIN, 2); }, 0, 0, kOverflow},
      {"IntegrandPower(x, n) is RaiseToInteger(n, x)", [] { return IntegrandPower(-2, 3); }, -8, 0,
       ""},
  };
  for (const IntegrandCase& c : cases) {
    Real got = 0;
    const std::string error = ErrorOf([&] { got = c.call(); });
    EXPECT_EQ(c.error, error) << c.name;
    // After an error, wanted or not, got still holds its initial 0. Comparing it would pass by
    // accident for a want of 0, or add a second, misleading failure.
    if (*c.error != '\0' || !error.empty()) {
      continue;
    }
    if (c.ulps == 0) {
      EXPECT_EQ(c.want, got) << c.name;
      // Equality treats 0 and -0 as the same, so the sign is checked apart; the case Sinc(-2^63),
      // which wants -0, depends on it.
      EXPECT_EQ(std::signbit(c.want), std::signbit(got)) << c.name;
    } else {
      EXPECT_LE(UlpsApart(c.want, got), c.ulps) << c.name << ": got " << static_cast<double>(got);
    }
  }
}

TEST(Integrands, AtanLogIsOdd) {
  for (const Real x : {0.5L, 1.0L, 3.75L, 1E10L, 1E-300L}) {
    // Exact equality is fair here: x*x is the same for both signs, so only the sign of the
    // arctangent differs, and negation does not round.
    EXPECT_EQ(-IntegrandAtanLog(x), IntegrandAtanLog(-x)) << static_cast<double>(x);
  }
}

TEST(RaiseToInteger, IsTheLeftToRightProductOfItsFactors) {
  // Each product rounds: 1.1^n must equal the loop of rounded products, not a correctly rounded
  // power, and 1/r rounds once more for a negative n.
  const Real x = 1.1L;
  // r carries over from one count to the next, so at step n it holds n factors multiplied from the
  // left, each product rounded once.
  Real r = 1;
  for (int n = 1; n <= 40; ++n) {
    r *= x;
    EXPECT_EQ(r, RaiseToInteger(n, x)) << n;
    EXPECT_EQ(1 / r, RaiseToInteger(-n, x)) << -n;
  }
}

// The negation of -2147483648 does not fit in 32 signed bits, so the count 2^31 needs a wider or
// unsigned type. The final 1/r keeps the sign, as 1/1 is 1.
TEST(RaiseToInteger, MakesAllTwoToTheThirtyOneFactorsOfTheSmallestExponent) {
  // With x = -1 the sign tells the parity of the count: one factor too many or too few gives -1.
  EXPECT_EQ(1.0L, RaiseToInteger(INT32_MIN, -1.0L));
}

}  // namespace
}  // namespace integrale
