/*
 * Pins down the closed trapezoid rule, the open midpoint rule and the Simpson value that
 * InterpolatedValue makes of the two. The evaluators given here record which abscissae a rule asks
 * for, and in what order, or return chosen values, and ErrorOf turns a failure into a name to
 * compare. Many results are compared for exact equality, so the expected sides repeat the
 * additions and multiplications in the order the rules use. A reordering inside a rule can
 * therefore fail a test by a single last bit.
 */
#include "engine/quadrature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/real.h"
#include "engine/integrands.h"
#include "tests/support/error_of.h"

namespace integrale {
namespace {

using testing::ErrorOf;

// An evaluator that records the abscissae it is asked for and returns x·x.
struct Recorder {
  // A pointer lets the const call operator append, and copies of the evaluator all fill the same
  // vector, which must outlive the run of the rule.
  std::vector<Real>* nodes;
  Real operator()(Real x) const {
    nodes->push_back(x);
    return x * x;
  }
};

struct NodeCase {
  Real a, b;
  std::int32_t n;
  // Both limits come first, then the interior nodes from a towards b. From 0 to 2 in 4 steps h is
  // 0.5, which gives 0, 2, 0.5, 1, 1.5; a negative n leaves the two limits alone.
  std::vector<Real> closed_nodes;
  // The midpoints start half a step from a: from 2 to 0 in 4 steps h is -0.5, so they run 1.75,
  // 1.25, 0.75, 0.25. A negative n gives none.
  std::vector<Real> open_nodes;
};

TEST(Quadrature, VisitsTheNodesInOrder) {
  const NodeCase cases[] = {
      {0, 1, 1, {0, 1}, {0.5L}},
      {0, 1, 2, {0, 1, 0.5L}, {0.25L, 0.75L}},
      {0, 2, 4, {0, 2, 0.5L, 1, 1.5L}, {0.25L, 0.75L, 1.25L, 1.75L}},
      {2, 0, 4, {2, 0, 1.5L, 1, 0.5L}, {1.75L, 1.25L, 0.75L, 0.25L}},
      {0, 3, -3, {0, 3}, {}},
      {0, 1, INT32_MIN, {0, 1}, {}},
      {5, 5, 3, {5, 5, 5, 5}, {5, 5, 5}},
  };
  for (const NodeCase& c : cases) {
    std::vector<Real> closed;
    std::vector<Real> open;
    ClosedTrapezoid(c.a, c.b, c.n, Recorder{&closed});
    OpenMidpoint(c.a, c.b, c.n, Recorder{&open});
    EXPECT_EQ(c.closed_nodes, closed) << "closed, N = " << c.n;
    EXPECT_EQ(c.open_nodes, open) << "open, N = " << c.n;
  }
}

TEST(Quadrature, ZeroStepsFailsBeforeAnyEvaluation) {
  std::vector<Real> nodes;
  // The step (b - a)/n is divided out first: 1/0 is a division by zero, while equal limits make it
  // 0/0, an invalid operation. The shared vector must still be empty after all three calls.
  EXPECT_EQ(testing::kZeroDivide, ErrorOf([&] { ClosedTrapezoid(0, 1, 0, Recorder{&nodes}); }));
  EXPECT_EQ(testing::kInvalidOp, ErrorOf([&] { ClosedTrapezoid(1, 1, 0, Recorder{&nodes}); }));
  EXPECT_EQ(testing::kZeroDivide, ErrorOf([&] { OpenMidpoint(0, 1, 0, Recorder{&nodes}); }));
  EXPECT_TRUE(nodes.empty());
}

TEST(Quadrature, OverflowOfTheStepTheAbscissaOrASum) {
  constexpr Real kMax = std::numeric_limits<Real>::max();
  const auto one = [](Real) { return 1.0L; };
  const auto huge = [](Real) { return kMax; };
  EXPECT_EQ(testing::kOverflow, ErrorOf([&] { ClosedTrapezoid(-kMax, kMax, 1, one); })) << "h";
  EXPECT_EQ(testing::kOverflow, ErrorOf([&] { OpenMidpoint(-kMax, kMax, 1, one); })) << "h";
  EXPECT_EQ(testing::kOverflow, ErrorOf([&] { ClosedTrapezoid(0, 1, 1, huge); })) << "f(a)+f(b)";
  // Two steps are needed here: the first sum, 0 + kMax, is still finite and only the second
  // addition overflows.
  EXPECT_EQ(testing::kOverflow, ErrorOf([&] { OpenMidpoint(0, 1, 2, huge); })) << "s + f(x)";
  // The sum stays small, (4 + 4)·0.5 = 4, and h = kMax is finite, so the overflow can come only
  // from their product.
  EXPECT_EQ(testing::kOverflow,
            ErrorOf([&] { ClosedTrapezoid(0, kMax, 1, [](Real) { return 4.0L; }); }))
      << "h * s";
  // The first open abscissa a − h/2 lies before a: with a the lowest Real, it overflows.
  EXPECT_EQ(testing::kOverflow, ErrorOf([&] { OpenMidpoint(-kMax, 0, 1, one); })) << "a - h/2";
}

TEST(Quadrature, AnErrorOfTheEvaluatorEndsTheRuleAtOnce) {
  // -1 + 1 is exactly 0: the interior node of the closed rule is sin(0)/0.
  std::vector<Real> nodes;
  const auto sinc = [&](Real x) {
    // Recorded before the evaluation, so that the node that fails is in the list too.
    nodes.push_back(x);
    return IntegrandSinc(x);
  };
  EXPECT_EQ(testing::kInvalidOp, ErrorOf([&] { ClosedTrapezoid(-1, 1, 2, sinc); }));
  EXPECT_EQ((std::vector<Real>{-1, 1, 0}), nodes);
  nodes.clear();
  EXPECT_EQ(testing::kInvalidOp, ErrorOf([&] { ClosedTrapezoid(0, 1, 4, sinc); }));
  EXPECT_EQ(std::vector<Real>{0}, nodes) << "f(0) fails first";
}

TEST(Quadrature, QuarterCircleFollowsTheSums) {
  const auto f = [](Real x) { return IntegrandRoot(x); };
  const Real h = 0.5L;
  // The mean of the end values opens the sum and the interior values follow in ascending order, as
  // in the rule; another order could round differently.
  Real s = (IntegrandRoot(0) + IntegrandRoot(2)) * 0.5L;
  for (const Real x : {0.5L, 1.0L, 1.5L}) {
    s += IntegrandRoot(x);
  }
  const Real closed = ClosedTrapezoid(0, 2, 4, f);
  Real m = 0;
  for (const Real x : {0.25L, 0.75L, 1.25L, 1.75L}) {
    m += IntegrandRoot(x);
  }
  const Real open = OpenMidpoint(0, 2, 4, f);
  EXPECT_EQ(h * s, closed);
  EXPECT_EQ(h * m, open);
  const Real pi = 0xC.90FDAA22168C235p-2L;
  const Real simpson = InterpolatedValue(closed, open);
  // The integrand is concave, so the trapezoid falls below π and the midpoint rule above it;
  // weighting them 1 to 2 cancels much of both errors.
  EXPECT_LT(std::fabs(simpson - pi), std::fabs(closed - pi));
  EXPECT_LT(std::fabs(simpson - pi), std::fabs(open - pi));
}

TEST(Quadrature, OneStepAndNegativeSteps) {
  const auto f = [](Real x) { return x * x * x + 1; };
  EXPECT_EQ(3 * (f(1) + f(4)) * 0.5L, ClosedTrapezoid(1, 4, 1, f));
  EXPECT_EQ(3 * f(2.5L), OpenMidpoint(1, 4, 1, f));
  // Here h is -1 and no interior node is visited, so the closed rule still gives h times the mean
  // of the end values: -1·(2 + 65)/2 = -33.5.
  const Real h = (4.0L - 1.0L) / -3.0L;
  const Real closed = ClosedTrapezoid(1, 4, -3, f);
  const Real open = OpenMidpoint(1, 4, -3, f);
  EXPECT_EQ(h * ((f(1) + f(4)) * 0.5L), closed);
  EXPECT_EQ(0, open);
  EXPECT_TRUE(std::signbit(open)) << "h·0 takes the sign of h";
  EXPECT_EQ((open * 2 + closed) * 0xA.AAAAAAAAAAAAAABp-5L, InterpolatedValue(closed, open));
}

TEST(Quadrature, EqualLimitsGiveZero) {
  const auto f = [](Real x) { return IntegrandGauss(x); };
  EXPECT_EQ(0, ClosedTrapezoid(0.3L, 0.3L, 7, f));
  EXPECT_EQ(0, OpenMidpoint(0.3L, 0.3L, 7, f));
}

TEST(InterpolatedValue, MultipliesByTheRealNearestAThirdAndOverflows) {
  EXPECT_EQ(0xA.AAAAAAAAAAAAAABp-5L, InterpolatedValue(1, 0)) << "1·third, not 1/3 by division";
  EXPECT_EQ(1.0L, InterpolatedValue(1, 1));
  // The doubling of the open value overflows before the multiplication by a third could bring it
  // back to 2/3 of the maximum.
  EXPECT_EQ(testing::kOverflow,
            ErrorOf([] { InterpolatedValue(0, std::numeric_limits<Real>::max()); }));
}

TEST(Simpson, IsExactForCubicsUpToRounding) {
  const auto square = [](Real x) { return x * x; };
  const auto cube = [](Real x) { return x * x * x; };
  for (const std::int32_t n : {1, 3, 10}) {
    // With n = 1 the trapezoid gives 3·(1 + 4)/2 = 7.5 and the midpoint 3·0.25 = 0.75, so (2·0.75
    // + 7.5)/3 = 3, the exact integral.
    const Real s2 =
        InterpolatedValue(ClosedTrapezoid(-1, 2, n, square), OpenMidpoint(-1, 2, n, square));
    const Real s3 =
        InterpolatedValue(ClosedTrapezoid(-1, 2, n, cube), OpenMidpoint(-1, 2, n, cube));
    EXPECT_NEAR(3.0L, s2, 1E-17L) << n;
    EXPECT_NEAR(3.75L, s3, 1E-17L) << n;
  }
}

TEST(Convergence, ErrorsFallByFourAndSixteenWhenTheStepsDouble) {
  // ∫_0^1 e^(−x²) dx = (√π/2)·erf(1).
  const Real exact = 0.746824132812427025399467436131664587L;
  const auto f = [](Real x) { return IntegrandGauss(x); };
  const auto errors = [&](std::int32_t n) {
    const Real t = ClosedTrapezoid(0, 1, n, f);
    const Real m = OpenMidpoint(0, 1, n, f);
    return std::vector<Real>{t - exact, m - exact, InterpolatedValue(t, m) - exact};
  };
  const std::vector<Real> coarse = errors(16);
  const std::vector<Real> fine = errors(32);
  // Halving h divides an error of order h² by 4 and Simpson's, of order h⁴, by 16. The errors keep
  // their signs, so a change of sign would fail as well.
  EXPECT_NEAR(4.0L, coarse[0] / fine[0], 0.05L) << "trapezoid";
  EXPECT_NEAR(4.0L, coarse[1] / fine[1], 0.05L) << "midpoint";
  EXPECT_NEAR(16.0L, coarse[2] / fine[2], 0.5L) << "Simpson";
}

TEST(Quadrature, TheLargestStepCountMakesExactlyItsNodes) {
  // The closed rule makes 2^31 calls, one more than a 32-bit signed counter can hold.
  std::int64_t closed = 0;
  std::int64_t open = 0;
  ClosedTrapezoid(0, 1, INT32_MAX, [&](Real) {
    ++closed;
    return 0.0L;
  });
  OpenMidpoint(0, 1, INT32_MAX, [&](Real) {
    ++open;
    return 0.0L;
  });
  EXPECT_EQ(std::int64_t{INT32_MAX} + 1, closed);
  EXPECT_EQ(std::int64_t{INT32_MAX}, open);
}

TEST(Quadrature, TheNextCalculationAfterAnErrorIsClean) {
  const auto root = [](Real x) { return IntegrandRoot(x); };
  const Real before = ClosedTrapezoid(0, 2, 8, root);
  // The upper limit 3 makes the radicand 4 - 9 = -5, so the square root is invalid.
  EXPECT_EQ(testing::kInvalidOp, ErrorOf([&] { ClosedTrapezoid(0, 3, 8, root); }));
  ResetFloatEnvironment();
  EXPECT_TRUE(FloatEnvironmentIsStandard());
  EXPECT_EQ(before, ClosedTrapezoid(0, 2, 8, root));
}

}  // namespace
}  // namespace integrale
