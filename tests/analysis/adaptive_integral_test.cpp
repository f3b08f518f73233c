// The integral to a tolerance against closed forms in 100 digits: within its own error estimate,
// and within the tolerance asked, on finite and infinite intervals and end-point singularities;
// the window's errors at the node where the integrand failed.
#include "analysis/adaptive_integral.h"

#include <gtest/gtest.h>

#include <boost/math/constants/constants.hpp>
#include <boost/multiprecision/mpfr.hpp>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "base/real.h"
#include "base/real_bits.h"
#include "commands/case_expression.h"
#include "engine/call_limits.h"
#include "engine/stop_request.h"

namespace integrale {
namespace {

using Wide = boost::multiprecision::mpfr_float_100;

constexpr Real kInf = std::numeric_limits<Real>::infinity();

AdaptiveOutcome QuadOf(const char* text, Real a, Real b,
                       const AdaptiveTolerance& tolerance = kDefaultAdaptiveTolerance) {
  return AdaptiveIntegral(CaseIntegrand::OfExpression(CompileCaseExpression(text)), a, b,
                          tolerance);
}

TEST(AdaptiveIntegral, MeetsTheToleranceWithinItsOwnEstimate) {
  struct Case {
    const char* text;
    Real a, b;
    Wide want;
    AdaptiveMethod method;
  };
  ResetFloatEnvironment();
  const Wide pi = boost::math::constants::pi<Wide>();
  const Case cases[] = {
      {"exp(-x^2)", -1, 1, sqrt(pi) * erf(Wide(1)), AdaptiveMethod::kTanhSinh},
      {"x^7", 2, -1, Wide(-255) / 8, AdaptiveMethod::kTanhSinh},  // b < a: the negative
      // End-point singularities: neither end is evaluated.
      {"sin(x)/x", 0, 1, Wide("0.946083070367183014941353313823179657812337954738111790471"),
       AdaptiveMethod::kTanhSinh},
      {"sqrt(x)*ln(x)", 0, 1, Wide(-4) / 9, AdaptiveMethod::kTanhSinh},
      {"ln(x)", 0, 1, Wide(-1), AdaptiveMethod::kTanhSinh},
      {"1/sqrt(x)", 0, 1, Wide(2), AdaptiveMethod::kTanhSinh},
      // Infinite intervals, each with the method of its shape.
      {"exp(-x)", 0, kInf, Wide(1), AdaptiveMethod::kExpSinh},
      {"1/(1+x^2)", 1, kInf, pi / 4, AdaptiveMethod::kExpSinh},
      {"exp(x)", -kInf, 0, Wide(1), AdaptiveMethod::kExpSinh},
      {"exp(-x^2)", -kInf, kInf, sqrt(pi), AdaptiveMethod::kSinhSinh},
      {"1/(1+x^2)", -kInf, kInf, pi, AdaptiveMethod::kSinhSinh},
      {"x^-3", 1, kInf, Wide(1) / 2, AdaptiveMethod::kExpSinh},
      // Where tanh-sinh misses, the pieces of Gauss–Kronrod.
      {"abs(x-1/3)", 0, 1, Wide(5) / 18, AdaptiveMethod::kGaussKronrod},
  };
  for (const Case& c : cases) {
    const AdaptiveOutcome q = QuadOf(c.text, c.a, c.b);
    // Before the references' own arithmetic raises flags of its own.
    EXPECT_TRUE(FloatEnvironmentIsStandard()) << c.text;
    ASSERT_TRUE(q.Ok()) << c.text << ": " << q.failure->message;
    EXPECT_TRUE(q.reached) << c.text;
    EXPECT_EQ(c.method, q.method) << c.text;
    EXPECT_GT(q.evaluations, 0U) << c.text;
    const Wide off = abs(Wide(q.value) - c.want);
    EXPECT_LE(off, Wide(q.error) + abs(c.want) * 2 * std::numeric_limits<Real>::epsilon())
        << c.text << " estimate " << double(q.error);
    EXPECT_LE(off, abs(c.want) * 1e-18) << c.text << " off " << double(off);
  }
}

// A pole at an end other than 0: the nodes within a unit of the last bit of it are one number,
// and the integral beyond that number is out of 80 bits' reach. The end is never evaluated, and
// the estimate owns what the nodes cannot see.
TEST(AdaptiveIntegral, NeverEvaluatesAPoleAtAnEndAndOwnsWhatItCannotSee) {
  struct Case {
    const char* text;
    Real a, b;
    Wide want;
  };
  const Wide pi = boost::math::constants::pi<Wide>();
  const Case cases[] = {
      {"1/sqrt(1-x)", 0, 1, Wide(2)},   {"1/sqrt(x-1)", 1, 2, Wide(2)},
      {"1/(sqrt(x-1)*x)", 1, kInf, pi}, {"1/(sqrt(-1-x)*x^2)", -kInf, -1, pi / 2},
      {"ln(2-x)", 1, 2, Wide(-1)},
  };
  ResetFloatEnvironment();
  for (const Case& c : cases) {
    const AdaptiveOutcome q = QuadOf(c.text, c.a, c.b);
    ASSERT_TRUE(q.Ok()) << c.text << ": " << q.failure->message;
    EXPECT_LE(abs(Wide(q.value) - c.want), Wide(q.error)) << c.text;
  }
}

TEST(AdaptiveIntegral, ReportsTheWindowsErrorAtTheFailingNode) {
  struct Case {
    const char* text;
    Real a, b;
    ErrorClass error_class;
    Real lowest, highest;  // where the failing node lies
  };
  const Case cases[] = {
      {"1/(x-0.5)", 0, 1, ErrorClass::EZeroDivide, 0.5L, 0.5L},  // tanh-sinh's middle node
      {"ln(x-0.5)", 0, 1, ErrorClass::EZeroDivide, 0.5L, 0.5L},
      {"sqrt(x-0.5)", 0, 1, ErrorClass::EInvalidOp, 0, 0.5L},     // sqrt(0) is 0: the next node
      {"exp(x)", 0, kInf, ErrorClass::EOverflow, 11356, 1e100L},  // past ln(max), not far out
  };
  ResetFloatEnvironment();
  for (const Case& c : cases) {
    const AdaptiveOutcome q = QuadOf(c.text, c.a, c.b);
    ASSERT_FALSE(q.Ok()) << c.text;
    EXPECT_EQ(c.error_class, q.failure->error_class) << c.text;
    ASSERT_TRUE(q.failure->failing_node.has_value()) << c.text;
    EXPECT_GE(*q.failure->failing_node, c.lowest) << c.text;
    EXPECT_LE(*q.failure->failing_node, c.highest) << c.text;
    EXPECT_TRUE(FloatEnvironmentIsStandard()) << c.text;
  }
}

TEST(AdaptiveIntegral, SaysWhenTheToleranceIsOutOfReach) {
  AdaptiveTolerance tolerance;
  tolerance.limit = 3;
  const AdaptiveOutcome q = QuadOf("sin(1/x)", 0, 1, tolerance);
  ASSERT_TRUE(q.Ok());
  EXPECT_FALSE(q.reached);
  EXPECT_GT(q.error, 1e-18L * std::fabs(q.value));
}

TEST(AdaptiveIntegral, EqualLimitsGiveZeroAndNaNIsRefused) {
  const AdaptiveOutcome q = QuadOf("1/x", 0, 0);
  EXPECT_TRUE(q.Ok() && q.reached);
  EXPECT_EQ(0, q.value);
  EXPECT_EQ(0U, q.evaluations);
  EXPECT_THROW(QuadOf("x", 0, std::numeric_limits<Real>::quiet_NaN()), std::invalid_argument);
}

// sin(x) + sin(2x) + … + sin(40x), and the same over x − c: costly enough that the cores share
// its evaluations.
std::string CostlySum(const char* over) {
  std::string text = "(sin(x)";
  for (int k = 2; k <= 40; ++k) {
    text += "+sin(" + std::to_string(k) + "*x)";
  }
  return text + ")" + over;
}

TEST(AdaptiveIntegral, GivesTheSameBitsAndErrorOnOneThreadAndOnEvery) {
  struct Case {
    std::string text;
    Real a, b;
  };
  const Case cases[] = {
      {CostlySum(""), 0, 1},
      {CostlySum("*exp(-x)"), 0, kInf},
      {CostlySum("/(x-0.5)"), 0, 1},       // fails at the middle
      {CostlySum("/sqrt(x-0.25)"), 0, 1},  // fails at the first node below 1/4
      {CostlySum("*exp(-x*x)"), -kInf, kInf},
  };
  ResetFloatEnvironment();
  for (const Case& c : cases) {
    const auto quad = [&c](std::optional<unsigned> threads) {
      const ScopedCallLimits limits(CallLimits{nullptr, threads});
      return QuadOf(c.text.c_str(), c.a, c.b);
    };
    const AdaptiveOutcome alone = quad(1);
    const AdaptiveOutcome shared = quad(std::nullopt);
    EXPECT_TRUE(FloatEnvironmentIsStandard()) << c.text;
    ASSERT_EQ(alone.Ok(), shared.Ok()) << c.text;
    if (alone.Ok()) {
      EXPECT_EQ(RealBits::Of(alone.value), RealBits::Of(shared.value)) << c.text;
      EXPECT_EQ(RealBits::Of(alone.error), RealBits::Of(shared.error)) << c.text;
      EXPECT_EQ(alone.method, shared.method) << c.text;
    } else {
      EXPECT_EQ(alone.failure->error_class, shared.failure->error_class) << c.text;
      EXPECT_EQ(alone.failure->failing_node, shared.failure->failing_node) << c.text;
    }
  }
}

// The same on seeded random intervals, against the one-thread run as the reference.
TEST(AdaptiveIntegral, SharedRunsGiveTheOneThreadBitsOnRandomIntervals) {
  std::mt19937_64 random(31);
  std::uniform_real_distribution<double> end(-3, 3);
  const std::string texts[] = {CostlySum(""), CostlySum("*exp(-x*x)"), CostlySum("/(x-0.5)")};
  ResetFloatEnvironment();
  for (int i = 0; i < 24; ++i) {
    const std::string& text = texts[i % 3];
    const Real a = end(random);
    const Real b = end(random);
    const auto quad = [&](std::optional<unsigned> threads) {
      const ScopedCallLimits limits(CallLimits{nullptr, threads});
      return QuadOf(text.c_str(), a, b);
    };
    const AdaptiveOutcome alone = quad(1);
    const AdaptiveOutcome shared = quad(std::nullopt);
    ASSERT_EQ(alone.Ok(), shared.Ok()) << i;
    if (alone.Ok()) {
      EXPECT_EQ(RealBits::Of(alone.value), RealBits::Of(shared.value)) << i;
      EXPECT_EQ(RealBits::Of(alone.error), RealBits::Of(shared.error)) << i;
    } else {
      EXPECT_EQ(alone.failure->failing_node, shared.failure->failing_node) << i;
    }
  }
  EXPECT_TRUE(FloatEnvironmentIsStandard());
}

TEST(AdaptiveIntegral, StopsAtTheCallersRequest) {
  ResetFloatEnvironment();
  const StopRequest::Test always = [](void*) noexcept { return true; };
  StopRequest stop(always, nullptr);
  const ScopedCallLimits limits(CallLimits{&stop, std::nullopt});
  EXPECT_THROW(QuadOf("sin(1/x)", 0, 1), Stopped);
  EXPECT_TRUE(FloatEnvironmentIsStandard());
}

}  // namespace
}  // namespace integrale
