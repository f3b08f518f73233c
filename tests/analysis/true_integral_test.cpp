// The true integrals against references computed apart from the library: the closed forms in a
// fixed 2^14-bit precision, sin(x)/x and atan(x)/ln(2 + x²) by tanh-sinh and exp-sinh
// quadrature in 100 digits. Each value must lie within 2 ulps of its reference.
#include "analysis/integrand_choices.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <boost/math/quadrature/exp_sinh.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>
#include <boost/multiprecision/mpfr.hpp>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>

#include "base/real.h"
#include "numtext/number_text.h"

namespace integrale {
namespace {

using Wide = boost::multiprecision::mpfr_float_100;
// These are 16,384 bits, enough for the worst cancellation in the cases. For exp(-x^2) on [100,
// 100.5] both erf values differ from 1 by about e^-10000, roughly 2^-14427, so some 14,400 leading
// bits cancel and nearly 2,000 remain, where 100 digits need about 333.
constexpr mpfr_prec_t kReferenceBits = 1 << 14;

// (got − want) in units of the last place of want as a Real (the subnormals' unit below them).
double UlpsFrom(Real got, const Wide& want) {
  const Wide difference = Wide(got) - want;
  // Zero has no last place to measure in, so an exact 0 counts as no error and anything else as
  // infinitely far.
  if (want == 0) {
    return got == 0 ? 0 : std::numeric_limits<double>::infinity();
  }
  int exponent = 0;
  static_cast<void>(frexp(want, &exponent));
  // frexp leaves a mantissa in [1/2, 1), so the last of a Real's 64 bits weighs 2^(exponent - 64).
  // For want = 4 the exponent is 3 and the unit 2^-61. The maximum stops the unit from shrinking
  // below the spacing of the subnormals.
  const int unit_exponent = std::max(exponent - 64, std::numeric_limits<Real>::min_exponent - 64);
  return static_cast<double>(abs(ldexp(difference, -unit_exponent)));
}

// F(b) − F(a) with F evaluated in a precision far beyond any cancellation of the cases below.
using Antiderivative = std::function<void(mpfr_ptr, mpfr_srcptr)>;
// Evaluates f at both ends in kReferenceBits and subtracts, so b < a gives the negated integral. f
// must be an antiderivative on the whole interval: nothing here notices a pole between a and b.
Wide ClosedForm(const Antiderivative& f, Real a, Real b) {
  mpfr_t x, fa, fb;
  // The variadic MPFR calls read arguments up to a null mpfr_ptr, so the terminator is required,
  // here and in mpfr_clears.
  mpfr_inits2(kReferenceBits, x, fa, fb, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_ld(x, a, MPFR_RNDN);
  f(fa, x);
  mpfr_set_ld(x, b, MPFR_RNDN);
  f(fb, x);
  mpfr_sub(fb, fb, fa, MPFR_RNDN);
  Wide result;
  // The rounding to 100 digits comes after the subtraction. Rounding F(a) and F(b) first would
  // throw away the very bits that survive the cancellation.
  mpfr_set(result.backend().data(), fb, MPFR_RNDN);
  mpfr_clears(x, fa, fb, static_cast<mpfr_ptr>(nullptr));
  return result;
}

// The antiderivative x·sqrt(4 - x²)/2 + 2·asin(x/2) of sqrt(4 - x²), for x in [-2, 2]; outside,
// the square root is NaN. At x = 2 the first term is 0 and the second 2·asin(1) = π, so [-2, 2]
// gives 2π.
void Root(mpfr_ptr out, mpfr_srcptr x) {
  mpfr_t r, s;
  mpfr_inits2(kReferenceBits, r, s, static_cast<mpfr_ptr>(nullptr));
  mpfr_sqr(r, x, MPFR_RNDN);
  mpfr_ui_sub(r, 4, r, MPFR_RNDN);
  mpfr_sqrt(r, r, MPFR_RNDN);
  mpfr_mul(r, r, x, MPFR_RNDN);
  mpfr_div_ui(r, r, 2, MPFR_RNDN);
  mpfr_div_ui(s, x, 2, MPFR_RNDN);
  mpfr_asin(s, s, MPFR_RNDN);
  mpfr_mul_ui(s, s, 2, MPFR_RNDN);
  mpfr_add(out, r, s, MPFR_RNDN);
  mpfr_clears(r, s, static_cast<mpfr_ptr>(nullptr));
}

// erf, scaled: in 2^14 bits erf(b) − erf(a) keeps the tails' digits without erfc.
void Gauss(mpfr_ptr out, mpfr_srcptr x) {
  // c becomes √π/2, the factor that turns erf, whose derivative is (2/√π)·e^(-x²), into the
  // antiderivative of e^(-x²).
  mpfr_t c;
  mpfr_init2(c, kReferenceBits);
  mpfr_const_pi(c, MPFR_RNDN);
  mpfr_sqrt(c, c, MPFR_RNDN);
  mpfr_div_ui(c, c, 2, MPFR_RNDN);
  mpfr_erf(out, x, MPFR_RNDN);
  mpfr_mul(out, out, c, MPFR_RNDN);
  mpfr_clear(c);
}

// Chooses the antiderivative of x^n. For n = -1 the general formula would divide by n + 1 = 0, so
// ln|x| takes its place; the absolute value serves intervals below 0, as on [-3, -1], where ln 1 -
// ln 3 = -ln 3.
Antiderivative Power(long n) {
  if (n == -1) {
    return [](mpfr_ptr out, mpfr_srcptr x) {
      mpfr_abs(out, x, MPFR_RNDN);
      mpfr_log(out, out, MPFR_RNDN);
    };
  }
  // n is captured by value because the function object outlives this call. For n = 3 on [0, 2] it
  // yields 2^4/4 - 0 = 4.
  return [n](mpfr_ptr out, mpfr_srcptr x) {
    mpfr_pow_si(out, x, n + 1, MPFR_RNDN);
    mpfr_div_si(out, out, n + 1, MPFR_RNDN);
  };
}

// The limit 1 stands in at x = 0, where the quotient would be 0/0 should a quadrature node land
// there.
Wide Sinc(const Wide& x) {
  return x == 0 ? Wide(1) : sin(x) / x;
}

// The denominator is at least ln 2, so there is no pole. The function is odd, so the parts of an
// interval that mirror each other across 0 cancel: [-1, 3] has the same integral as [1, 3].
Wide AtanLog(const Wide& x) {
  return atan(x) / log(2 + x * x);
}

// The integral of f over [a, b] by tanh-sinh quadrature, for intervals of a few periods.
Wide Quadrature(Wide (*f)(const Wide&), Real a, Real b) {
  // Boost 1.74 cannot derive the smallest complement of 1 for a type of MPFR's exponent range:
  // it is given, far below the integrands' scale.
  boost::math::quadrature::tanh_sinh<Wide> rule(15, Wide("1e-200"));
  // Over [−1/4, 1/4] both ends are small, where Boost takes the abscissas next to an end from
  // their complements: on [a, b] itself an abscissa can round to a far-out end, which its debug
  // checks refuse.
  const Wide mid = (Wide(a) + Wide(b)) / 2;
  // half is negative when b < a, which gives a reversed interval its sign while the rule still
  // runs from -1/4 to 1/4. For [3, -1], mid is 1 and half is -2, and t = -1/4 maps to 1 +
  // 4·(-2)·(-1/4) = 3.
  const Wide half = (Wide(b) - Wide(a)) / 2;
  // t = -1/4 maps to a and t = 1/4 to b; the factor 4·half in the result is dx/dt of this map.
  const auto on_quarter = [&](const Wide& t) -> Wide { return f(mid + 4 * half * t); };
  return 4 * half * rule.integrate(on_quarter, Wide(-0.25), Wide(0.25));
}

// Si(x) for large x from the Laplace forms of the auxiliary functions,
// f(x) = ∫₀^∞ e^(−xu)/(1 + u²) du and g(x) = ∫₀^∞ u·e^(−xu)/(1 + u²) du.
Wide SineIntegralFarOut(Real x_real) {
  // The formula holds for x > 0. For a negative end the callers use that Si is odd and pass |x|.
  const Wide x(x_real);
  boost::math::quadrature::exp_sinh<Wide> rule;
  const Wide f = rule.integrate([&x](const Wide& u) -> Wide { return exp(-x * u) / (1 + u * u); });
  const Wide g =
      rule.integrate([&x](const Wide& u) -> Wide { return u * exp(-x * u) / (1 + u * u); });
  // f is about 1/x and g about 1/x², so at 1E6 the value differs from π/2 by about 1E-6.
  // Subtracting two such values costs some six of the 100 digits, which leaves ample margin.
  return boost::math::constants::half_pi<Wide>() - f * cos(x) - g * sin(x);
}

// Takes the decimal as text because a literal without the L suffix would be rounded to double
// first: 1.9999999999 would reach the test with only 53 bits.
Real R(const char* text) {
  return ParseRealText(text);
}

// One integral and the way to get its reference. choice picks the integrand: 1 the root, 2
// sin(x)/x, 3 exp(-x²), 4 atan(x)/ln(2 + x²), 5 x^exponent; the cases give exponent 0 where it
// plays no part. reference is a function so that the costly computation waits until the case is
// checked.
struct Case {
  std::string name;
  std::int32_t choice;
  std::int32_t exponent;
  Real a;
  Real b;
  std::function<Wide()> reference;
};

// The floating-point environment is checked straight after TrueIntegral, before the reference and
// the conversions can raise flags of their own; the reset at the end clears those for the next
// case. A failed ASSERT leaves just this function, so the caller's loop goes on.
void ExpectWithinTwoUlps(const Case& c) {
  const TrueValue got = TrueIntegral(c.choice, c.exponent, c.a, c.b);
  EXPECT_TRUE(FloatEnvironmentIsStandard()) << c.name;
  ASSERT_EQ(TrueValueKind::Value, got.kind) << c.name;
  const Wide want = c.reference();
  EXPECT_LE(UlpsFrom(got.value, want), 2.0)
      << c.name << ": want " << want.str(25) << ", got " << Wide(got.value).str(25);
  ResetFloatEnvironment();
}

// Builds a case with a closed-form reference, for choices 1, 3 and 5. Any other choice falls
// through to Power(n), so choices 2 and 4 need a reference of their own.
Case Closed(std::string name, std::int32_t choice, std::int32_t n, Real a, Real b) {
  Antiderivative f =
      choice == 1 ? Antiderivative(&Root) : (choice == 3 ? Antiderivative(&Gauss) : Power(n));
  // The lambda copies f, a and b, which are gone when the reference is computed. It gets the same
  // Reals as TrueIntegral, so rounding in a decimal end cannot count as an error.
  return {std::move(name), choice, n, a, b, [f, a, b] { return ClosedForm(f, a, b); }};
}

// Here F(a) and F(b) nearly agree. For x^7 on [1, 1.000001] both are about 0.125 and the integral
// about 1E-6, so subtracting them as Reals would lose about five of some 19 digits.
TEST(TrueIntegral, TheCasesThatCancelledInTheClosedForm) {
  ResetFloatEnvironment();
  const Case cases[] = {
      Closed("root next to -2: [-2, -1.9999999999]", 1, 0, -2, R("-1.9999999999")),
      Closed("exp(-x^2) on [0, 1E-10]", 3, 0, 0, R("1E-10")),
      Closed("root on [1.5, 1.5000000001]", 1, 0, R("1.5"), R("1.5000000001")),
      Closed("x^7 on [1, 1.000001]", 5, 7, 1, R("1.000001")),
      Closed("x^-3 on [1E3, 1.0000001E3]", 5, -3, R("1E3"), R("1.0000001E3")),
      {"sin(x)/x on [1E6, 2E6]", 2, 0, R("1E6"), R("2E6"),
       [] { return SineIntegralFarOut(R("2E6")) - SineIntegralFarOut(R("1E6")); }},
  };
  for (const Case& c : cases) {
    ExpectWithinTwoUlps(c);
  }
}

TEST(TrueIntegral, ShortIntervalsTailsAndFarFromZero) {
  ResetFloatEnvironment();
  // The Real just below 2, at a distance of 2^-63. The integral from there to 2 is about 5E-29,
  // far below the last place of π, about 2E-19, so a difference of closed forms in Real could not
  // show it.
  const Real two_below = std::nextafter(2.0L, 0.0L);
  const Case cases[] = {
      Closed("root on the last ulp below 2", 1, 0, two_below, 2),
      Closed("root on [-2, 2], the half circle", 1, 0, -2, 2),
      Closed("root backwards, [2, 0]", 1, 0, 2, 0),
      Closed("root across 0 on one ulp of 1E-4000", 1, 0, R("-1E-4000"), R("1E-4000")),
      Closed("exp(-x^2) in the tail, [5, 6]", 3, 0, 5, 6),
      Closed("exp(-x^2) far in the tail, [100, 100.5]", 3, 0, 100, R("100.5")),
      Closed("exp(-x^2) in the left tail, [-27, -26.999]", 3, 0, -27, R("-26.999")),
      Closed("exp(-x^2) across 0, [-1, 1]", 3, 0, -1, 1),
      Closed("exp(-x^2) on two adjacent Reals at 3", 3, 0, 3, std::nextafter(3.0L, 4.0L)),
      Closed("1/x far from 0, [1E4000, 1.0001E4000]", 5, -1, R("1E4000"), R("1.0001E4000")),
      Closed("1/x below 0, [-3, -1]", 5, -1, -3, -1),
      Closed("1/x on a short interval, [7, 7.000000001]", 5, -1, 7, R("7.000000001")),
      Closed("x^-2 on [1E2000, 2E2000]", 5, -2, R("1E2000"), R("2E2000")),
      Closed("x^-5 near 0, [1E-900, 2E-900]", 5, -5, R("1E-900"), R("2E-900")),
      Closed("x^3 on [0, 2]", 5, 3, 0, 2),
      Closed("x^2 on [-1, 1.0000000001]", 5, 2, -1, R("1.0000000001")),
      Closed("x^1000 on [0.999, 1.001]", 5, 1000, R("0.999"), R("1.001")),
      Closed("x^0 on [-1, 3]", 5, 0, -1, 3),
  };
  for (const Case& c : cases) {
    ExpectWithinTwoUlps(c);
  }
}

TEST(TrueIntegral, SinOverXOverMillionsOfPeriods) {
  ResetFloatEnvironment();
  // π rounded to Real makes ends such as 1e7·pi inexact multiples, which is harmless: the
  // reference is computed from the same rounded end.
  const Real pi = std::numbers::pi_v<Real>;
  const Case cases[] = {
      {"Si(1)", 2, 0, 0, 1, [] { return Quadrature(&Sinc, 0, 1); }},
      {"[-1, 3] across 0", 2, 0, -1, 3, [] { return Quadrature(&Sinc, -1, 3); }},
      {"[30, 60] where series and asymptotic meet", 2, 0, 30, 60,
       [] { return Quadrature(&Sinc, 30, 60); }},
      {"[100, 110]", 2, 0, 100, 110, [] { return Quadrature(&Sinc, 100, 110); }},
      // The series is sized by |x|: sized by x it would cancel digits away around -50, and ask
      // for a precision below MPFR's least from about -111 down to where the asymptotic takes
      // over.
      {"[-55, -45] below 0, far from it", 2, 0, -55, -45,
       [] { return Quadrature(&Sinc, -55, -45); }},
      {"[-138, -117], series and asymptotic below 0", 2, 0, -138, -117,
       [] { return Quadrature(&Sinc, -138, -117); }},
      {"[0, 1E7·pi], ten million half periods", 2, 0, 0, 1e7L * pi,
       [pi] { return SineIntegralFarOut(1e7L * pi); }},
      {"[-3E6, 2E7]", 2, 0, -3e6L, 2e7L,
       [] { return SineIntegralFarOut(2e7L) + SineIntegralFarOut(3e6L); }},
      {"one period a million periods out", 2, 0, 2e6L * pi, 2e6L * pi + 2 * pi,
       [pi] { return Quadrature(&Sinc, 2e6L * pi, 2e6L * pi + 2 * pi); }},
      {"[1E12, 1E12 + 1]", 2, 0, 1e12L, 1e12L + 1,
       [] { return Quadrature(&Sinc, 1e12L, 1e12L + 1); }},
  };
  for (const Case& c : cases) {
    ExpectWithinTwoUlps(c);
  }
}

// Signs, reversal and scale are covered by one quadrature. On [1E-300, 2E-300] the integrand is
// about x/ln 2, so the integral is about 2E-600, far below a double's range but within a Real's.
TEST(TrueIntegral, AtanOverLogByQuadrature) {
  ResetFloatEnvironment();
  const Case cases[] = {
      {"[0, 1]", 4, 0, 0, 1, [] { return Quadrature(&AtanLog, 0, 1); }},
      {"[0, 3]", 4, 0, 0, 3, [] { return Quadrature(&AtanLog, 0, 3); }},
      {"[-1, 3], folded", 4, 0, -1, 3, [] { return Quadrature(&AtanLog, -1, 3); }},
      {"[-5, -2], mirrored", 4, 0, -5, -2, [] { return Quadrature(&AtanLog, -5, -2); }},
      {"[3, -1], backwards", 4, 0, 3, -1, [] { return Quadrature(&AtanLog, 3, -1); }},
      {"[-3, 1], more below 0", 4, 0, -3, 1, [] { return Quadrature(&AtanLog, -3, 1); }},
      {"[1, 1000]", 4, 0, 1, 1000, [] { return Quadrature(&AtanLog, 1, 1000); }},
      {"[0.5, 0.5000001]", 4, 0, R("0.5"), R("0.5000001"),
       [] { return Quadrature(&AtanLog, R("0.5"), R("0.5000001")); }},
      {"[1E-300, 2E-300]", 4, 0, R("1E-300"), R("2E-300"),
       [] { return Quadrature(&AtanLog, R("1E-300"), R("2E-300")); }},
      {"[1E6, 1E6 + 1]", 4, 0, 1e6L, 1e6L + 1, [] { return Quadrature(&AtanLog, 1e6L, 1e6L + 1); }},
  };
  for (const Case& c : cases) {
    ExpectWithinTwoUlps(c);
  }
}

TEST(TrueIntegral, KnownValues) {
  // Values known apart from this library: the circle's area, tabulated erf and Si (Si(π) the
  // Wilbraham–Gibbs constant), the limit π/2 of Si, powers and ln 3.
  const Real pi = std::numbers::pi_v<Real>;
  struct Known {
    const char* name;
    std::int32_t choice;
    std::int32_t exponent;
    Real a;
    Real b;
    Real want;
  };
  const Known cases[] = {
      {"the quarter circle", 1, 0, 0, 2, pi},
      {"the half circle", 1, 0, -2, 2, 2 * pi},
      {"the quarter circle backwards, [2, 0]", 1, 0, 2, 0, -pi},
      {"exp(-x^2) on [-1, 1]", 3, 0, -1, 1, 1.49364826562485405079893487226L},
      {"exp(-x^2) in the tail, [5, 6]", 3, 0, 5, 6, 1.36251919525308343091173164123e-12L},
      {"exp(-x^2) in the left tail, [-6, -5]", 3, 0, -6, -5, 1.36251919525308343091173164123e-12L},
      {"Si(1)", 2, 0, 0, 1, 0.946083070367183014941353313823L},
      {"Si(pi)", 2, 0, 0, pi, 1.85193705198246617036105337016L},
      {"Si(10)", 2, 0, 0, 10, 1.65834759421887404933097187939L},
      {"Si(100)", 2, 0, 0, 100, 1.5622254668890562933523451388L},
      {"Si(3) - Si(0.5)", 2, 0, 0.5L, 3, 1.35554510995640156723610354354L},
      {"sin(x)/x across 0, [-1, 1]", 2, 0, -1, 1, 2 * 0.946083070367183014941353313823L},
      {"Si(1E19)", 2, 0, 0, 1e19L, pi / 2},
      {"x^3 on [0, 2]", 5, 3, 0, 2, 4},
      {"x^0 on [-1, 3]", 5, 0, -1, 3, 4},
      {"x^-1 on [1, 3]", 5, -1, 1, 3, 1.09861228866810969139524523692252570L},
      {"x^-1 on [-3, -1]", 5, -1, -3, -1, -1.09861228866810969139524523692252570L},
      {"x^-2 on [1, 2]", 5, -2, 1, 2, 0.5L},
  };
  for (const Known& c : cases) {
    const TrueValue got = TrueIntegral(c.choice, c.exponent, c.a, c.b);
    ASSERT_EQ(TrueValueKind::Value, got.kind) << c.name;
    // epsilon·|want| lies between one and two units of the last place, so this allows two to four
    // units, which leaves some room for the rounding of want itself to Real.
    EXPECT_LE(std::fabs(got.value - c.want),
              2 * std::numeric_limits<Real>::epsilon() * std::fabs(c.want))
        << c.name;
  }
  // Compared exactly, without tolerance: the integral from 0 to -x must be the precise negation of
  // the one from 0 to x.
  for (const Real x : {0.25L, 2.0L, 7.5L, 1e6L}) {
    EXPECT_EQ(-TrueIntegral(2, 0, 0, x).value, TrueIntegral(2, 0, 0, -x).value)
        << "Si is odd at " << static_cast<double>(x);
  }
}

TEST(TrueIntegral, WhereThereIsNone) {
  ResetFloatEnvironment();
  struct Kind {
    const char* name;
    std::int32_t choice;
    std::int32_t exponent;
    Real a;
    Real b;
    TrueValueKind want;
  };
  // None is for an integrand that is not real on part of the interval, Divergent for a pole inside
  // it or at an end, even when the interval is the single point 0. OutOfRange is for a finite
  // integral too large for a Real: 2^100001/100001 is about 2^99984, and the largest Real is just
  // under 2^16384.
  const Kind cases[] = {
      {"the root is not real beyond 2", 1, 0, 0, 3, TrueValueKind::None},
      {"nor below -2", 1, 0, R("-2.0000000001"), 0, TrueValueKind::None},
      {"x^-1 across 0", 5, -1, -1, 1, TrueValueKind::Divergent},
      {"x^-1 from 0", 5, -1, 0, 1, TrueValueKind::Divergent},
      {"x^-2 up to 0", 5, -2, -1, 0, TrueValueKind::Divergent},
      {"x^-2 on a reversed interval across 0", 5, -2, 1, -2, TrueValueKind::Divergent},
      {"x^100000 on [0, 2] is beyond Real", 5, 100000, 0, 2, TrueValueKind::OutOfRange},
      {"x^-3 on the empty interval at 0", 5, -3, 0, 0, TrueValueKind::Divergent},
      {"atan(x)/ln(2 + x^2) has a value now", 4, 0, 0, 1, TrueValueKind::Value},
      {"x^2 on [-1E2000, 1E2000] is beyond Real", 5, 2, R("-1E2000"), R("1E2000"),
       TrueValueKind::OutOfRange},
  };
  for (const Kind& c : cases) {
    EXPECT_EQ(c.want, TrueIntegral(c.choice, c.exponent, c.a, c.b).kind) << c.name;
    EXPECT_TRUE(FloatEnvironmentIsStandard()) << c.name;
  }
  // Zero leaves no room for a relative error, so the two halves must cancel exactly.
  EXPECT_EQ(0, TrueIntegral(5, 3, -5, 5).value) << "an odd power over a symmetric interval";
  EXPECT_EQ(0, TrueIntegral(3, 0, 7, 7).value) << "an empty interval";
}

}  // namespace
}  // namespace integrale
