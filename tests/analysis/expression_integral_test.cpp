// The true integral of an expression against closed forms in 100 digits: within 2 ulps where it
// gives a value, and no value at all where the quadrature cannot vouch for one.
#include "analysis/expression_integral.h"

#include <gtest/gtest.h>

#include <boost/math/constants/constants.hpp>
#include <boost/multiprecision/mpfr.hpp>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "analysis/integrand_choices.h"
#include "base/real.h"
#include "engine/call_limits.h"
#include "engine/stop_request.h"
#include "expression/compile_expression.h"

namespace integrale {
namespace {

using Wide = boost::multiprecision::mpfr_float_100;

// |got − want| in units of the last place of want as a Real.
double UlpsFrom(Real got, const Wide& want) {
  int exponent = 0;
  static_cast<void>(frexp(want, &exponent));
  const int unit_exponent = std::max(exponent - 64, std::numeric_limits<Real>::min_exponent - 64);
  return static_cast<double>(abs(ldexp(Wide(got) - want, -unit_exponent)));
}

ExpressionTrueValue TruthOf(const char* text, Real a, Real b) {
  return ExpressionIntegral(CompileExpression(text), a, b);
}

TEST(ExpressionIntegral, GivesClosedFormsWithin2Ulps) {
  struct Case {
    const char* text;
    Real a, b;
    Wide want;
  };
  const Wide pi = boost::math::constants::pi<Wide>();
  const auto root = [](const Wide& x) -> Wide { return x * sqrt(4 - x * x) / 2 + 2 * asin(x / 2); };
  const Case cases[] = {
      {"sqrt(4-x*x)", 0, 2, pi},
      {"sqrt(4-x^2)", -1, 1.5L, Wide(root(Wide(1.5L)) - root(Wide(-1)))},
      {"x^7", 0, 1, Wide(Wide(1) / 8)},
      {"x^7", -1.5L, 2.25L, Wide((pow(Wide(2.25L), 8) - pow(Wide(1.5L), 8)) / 8)},
      {"x^-2", 1, 3, Wide(Wide(2) / 3)},
      {"exp(-x^2)", -1, 1, Wide(sqrt(pi) * erf(Wide(1)))},
      {"exp(-x*x)", 0, 3, Wide(sqrt(pi) / 2 * erf(Wide(3)))},
      {"1/(1+x^2)", 0, 1, Wide(pi / 4)},
      {"1/x", 1, 10, Wide(log(Wide(10)))},
      {"ln(x)", 1, 2, Wide(2 * log(Wide(2)) - 1)},
      {"x^0.5", 0, 1, Wide(Wide(2) / 3)},
      {"cos(x)", 0, 1, Wide(sin(Wide(1)))},
      {"e^x", 0, 1, Wide(exp(Wide(1)) - 1)},
      {"sinh(x)", 0, 2, Wide(cosh(Wide(2)) - 1)},
      {"tg(x)", 0, 1, Wide(-log(cos(Wide(1))))},
      {"arcsen(x)", 0, 1, Wide(pi / 2 - 1)},
      {"x^7", 1, 0, Wide(Wide(-1) / 8)},  // b < a: the negative
      {"1E-3000*x", 0, 1, Wide("5e-3001")},
      // In pieces: many periods, a wide hump, kinks cut at the zeros of abs's argument.
      {"sin(x)", 0, 50, Wide(1 - cos(Wide(50)))},
      {"1/(1+x^2)", -100, 100, Wide(2 * atan(Wide(100)))},
      {"cos(x)^2", 0, 1000, Wide(500 + sin(Wide(2000)) / 4)},
      {"abs(x)", -1, 2, Wide(Wide(5) / 2)},
      {"abs(x)", -1, 1, Wide(1)},
      {"ln(abs(x))", -1, 1, Wide(-2)},  // the middle node on the singularity
      {"sqrt(abs(x-0.3))", 0, 1,
       Wide(2 * (pow(Wide(0.3L), Wide(1.5)) + pow(1 - Wide(0.3L), Wide(1.5))) / 3)},
      {"abs(x)", 2, -1, Wide(Wide(-5) / 2)},
  };
  for (const Case& c : cases) {
    const ExpressionTrueValue truth = TruthOf(c.text, c.a, c.b);
    ASSERT_EQ(ExpressionTruth::kValue, truth.truth) << c.text;
    EXPECT_LE(UlpsFrom(truth.value, c.want), 2.0)
        << c.text << " over [" << double(c.a) << ", " << double(c.b) << "]";
  }
}

// x^x^…^x, right-associated, of the given height: each level an MPFR power, slow to evaluate.
std::string Tower(int height) {
  std::string text = "x";
  for (int i = 1; i < height; ++i) {
    text += "^x";
  }
  return text;
}

TEST(ExpressionIntegral, SaysWhyThereIsNoValue) {
  struct Case {
    std::string text;
    Real a, b;
    std::chrono::nanoseconds budget;
    ExpressionTruth truth;
    TrueValueReason reason;
  };
  ResetFloatEnvironment();
  const std::chrono::nanoseconds plenty = kDefaultTruthBudget;
  const Case cases[] = {
      {"1/x", -1, 1, plenty, ExpressionTruth::kNotAvailable, TrueValueReason::NotReal},  // at 0
      {"sin(x)", -1, 1, plenty, ExpressionTruth::kNotAvailable, TrueValueReason::NotVouched},
      {"sin(1/x)", -1, 2, plenty, ExpressionTruth::kNotAvailable, TrueValueReason::NotVouched},
      {"sqrt(x)", -1, 1, plenty, ExpressionTruth::kNotAvailable, TrueValueReason::NotReal},
      {"ln(x-1)", 0, 2, plenty, ExpressionTruth::kNotAvailable, TrueValueReason::NotReal},
      {"exp(x)", 0, 12000, plenty, ExpressionTruth::kOutOfRange, TrueValueReason::OutOfRange},
      {Tower(2047), 0.5L, 1, std::chrono::milliseconds(1), ExpressionTruth::kNotAvailable,
       TrueValueReason::OverBudget},
      {"x", 0, 1, std::chrono::nanoseconds(0), ExpressionTruth::kNotAvailable,
       TrueValueReason::OverBudget},
      {"x", 5, 5, std::chrono::nanoseconds(0), ExpressionTruth::kValue, TrueValueReason::None},
      // Each refusal on its own. A kink that no cut finds, so faint that the halves agree: the
      // estimates are too large.
      {"1 + 1E-15*sqrt(x*x)", -1, 2, plenty, ExpressionTruth::kNotAvailable,
       TrueValueReason::NotVouched},
      // A singularity at the end, so faint that each estimate is small: whole and halves disagree.
      {"1 + 1.8E-21*x^-0.999", 0, 1, plenty, ExpressionTruth::kNotAvailable,
       TrueValueReason::NotVouched},
      // Nearly all cancellation: the integral far below its absolute integral.
      {"sin(x)", -3, 3.001L, plenty, ExpressionTruth::kNotAvailable, TrueValueReason::NotVouched},
  };
  for (const Case& c : cases) {
    const std::string name = c.text.substr(0, 20) + " over [" + std::to_string(double(c.a)) + ", " +
                             std::to_string(double(c.b)) + "]";
    const ExpressionTrueValue truth =
        ExpressionIntegral(CompileExpression(c.text), c.a, c.b, {c.budget, nullptr});
    EXPECT_EQ(c.truth, truth.truth) << name;
    EXPECT_EQ(c.reason, truth.reason) << name;
    EXPECT_TRUE(FloatEnvironmentIsStandard()) << name;
  }
}

// A true value past its first tenth of a second reports its progress, and the caller's stop
// request ends it with Stopped, the flags clear.
TEST(ExpressionIntegral, ReportsProgressAndStopsWhenAsked) {
  ResetFloatEnvironment();
  const ExpressionProgram tower = CompileExpression(Tower(300));
  int reports = 0;
  const ExpressionTrueValue truth = ExpressionIntegral(
      tower, 0.5L, 1,
      {std::chrono::milliseconds(400), [&reports](std::chrono::nanoseconds) { ++reports; }});
  EXPECT_EQ(TrueValueReason::OverBudget, truth.reason);
  EXPECT_GE(reports, 1);

  StopRequest stop([](void*) noexcept { return true; }, nullptr);
  const ScopedCallLimits limits({&stop, std::nullopt});
  EXPECT_THROW(ExpressionIntegral(tower, 0.5L, 1), Stopped);
  EXPECT_TRUE(FloatEnvironmentIsStandard());
}

TEST(ExpressionIntegral, GivesNoValueItCannotVouchFor) {
  struct Case {
    const char* text;
    Real a, b;
    ExpressionTruth truth;
  };
  const Case cases[] = {
      {"1/x", -1, 1, ExpressionTruth::kNotAvailable},      // a pole inside
      {"sqrt(x)", -1, 1, ExpressionTruth::kNotAvailable},  // not real on half of it
      {"sin(x)", -1, 1, ExpressionTruth::kNotAvailable},   // 0: all cancellation
      {"ln(x-1)", 0, 2, ExpressionTruth::kNotAvailable},   // not real below 1
      {"exp(x)", 0, 12000, ExpressionTruth::kOutOfRange},  // e^12000 − 1
      {"x", 5, 5, ExpressionTruth::kValue},                // a = b: 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.truth, TruthOf(c.text, c.a, c.b).truth) << c.text;
  }
}

// Choices 2 and 4 as expressions against their own true integrals (series for Si, Gauss–Kronrod
// in t = ln x for the fourth): two methods within 2 ulps each.
TEST(ExpressionIntegral, AgreesWithTheChoicesTrueIntegrals) {
  struct Case {
    const char* text;
    std::int32_t choice;
    Real a, b;
  };
  const Case cases[] = {{"sin(x)/x", 2, 1, 100},
                        {"sen(x)/x", 2, -3, -0.5L},
                        {"atan(x)/ln(2+x*x)", 4, -1, 3},
                        {"arctg(x)/log(2+x^2)", 4, 0.5L, 40}};
  for (const Case& c : cases) {
    const ExpressionTrueValue truth = TruthOf(c.text, c.a, c.b);
    const TrueValue choice = TrueIntegral(c.choice, 0, c.a, c.b);
    ASSERT_EQ(ExpressionTruth::kValue, truth.truth) << c.text;
    ASSERT_EQ(TrueValueKind::Value, choice.kind) << c.text;
    EXPECT_LE(UlpsFrom(truth.value, Wide(choice.value)), 4.0) << c.text;
  }
}

// Hard integrands: a value, when there is one, is right.
TEST(ExpressionIntegral, NeverGivesAWrongValue) {
  struct Case {
    const char* text;
    Real a, b;
    Wide want;
  };
  const Case cases[] = {
      {"abs(x)", -1, 2, Wide(Wide(5) / 2)},
      {"sin(100*x)", 0, 1, Wide((1 - cos(Wide(100))) / 100)},
      {"x^-0.5", 0, 4, Wide(4)},
      {"exp(-x*x)", -30, 30, Wide(sqrt(boost::math::constants::pi<Wide>()))},
  };
  for (const Case& c : cases) {
    const ExpressionTrueValue truth = TruthOf(c.text, c.a, c.b);
    if (truth.truth == ExpressionTruth::kValue) {
      EXPECT_LE(UlpsFrom(truth.value, c.want), 2.0) << c.text;
    } else {
      EXPECT_EQ(ExpressionTruth::kNotAvailable, truth.truth) << c.text;
    }
  }
}

}  // namespace
}  // namespace integrale
