// The rules with nodes placed from their index against MPFR at 256 bits: each node within its
// bound of a + j·(b − a)/K at any N up to 2^31 − 1 and any magnitude, and the rules within
// 4 ulps of the same discrete rules over the same limits computed at the exact nodes.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "analysis/discrete_rule.h"
#include "analysis/multiprecision.h"
#include "base/real.h"
#include "engine/exact_nodes.h"
#include "engine/exact_rules.h"
#include "engine/integrand_choices.h"
#include "engine/integrand_kernels.h"
#include "engine/quadrature.h"

namespace integrale {
namespace {

constexpr mpfr_prec_t kPrecision = 256;

// ulp(M) of the nodes' bound: 2^(e − 63) for 2^e ≤ M < 2^(e + 1), at least the subnormal quantum.
Real UlpOf(Real m) {
  int e = 0;
  static_cast<void>(std::frexp(m, &e));
  return std::ldexp(1.0L, std::max(e - 64, -16445));
}

// |x − (a + j(b − a)/K)| / unit, in MPFR.
double NodeError(Real x, Real a, Real b, std::uint64_t j, std::uint64_t parts, Real unit) {
  mp::Number exact(kPrecision, b);
  mpfr_sub(exact.get(), exact.get(), mp::Number(kPrecision, a).get(), MPFR_RNDN);
  mpfr_mul_ui(exact.get(), exact.get(), j, MPFR_RNDN);
  mpfr_div_ui(exact.get(), exact.get(), parts, MPFR_RNDN);
  mpfr_add(exact.get(), exact.get(), mp::Number(kPrecision, a).get(), MPFR_RNDN);
  mpfr_sub(exact.get(), exact.get(), mp::Number(kPrecision, x).get(), MPFR_RNDN);
  mpfr_div(exact.get(), exact.get(), mp::Number(kPrecision, unit).get(), MPFR_RNDN);
  return std::fabs(mpfr_get_d(exact.get(), MPFR_RNDN));
}

TEST(ExactNodes, LieWithinTheirBoundOfTheirExactPlaces) {
  ResetFloatEnvironment();
  const mp::WidestExponents widest;
  constexpr Real kMax = std::numeric_limits<Real>::max();
  constexpr Real kTiniest = std::numeric_limits<Real>::denorm_min();
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<int> scale(-16440, 16380);
  std::uniform_int_distribution<std::uint32_t> steps(1, 0x7FFFFFFF);
  struct Limits {
    Real a, b;
  };
  std::vector<Limits> limits = {{0, 1},
                                {-3, 7},
                                {-kMax, kMax},
                                {kMax, -kMax},
                                {1E-4000L, 1E4000L},
                                {-kTiniest * 7, kTiniest * 1000},
                                {1, 1},
                                {0x1p-16382L, -0x3p-16383L}};
  for (int i = 0; i < 40; ++i) {
    // Each limit of its own magnitude, mostly both of one.
    const int e = scale(random);
    const int f = i % 4 == 0 ? scale(random) : e;
    limits.push_back({std::ldexp(static_cast<Real>(unit(random)), e),
                      std::ldexp(static_cast<Real>(unit(random)), f)});
  }
  for (const Limits& l : limits) {
    const Real bound_unit = UlpOf(std::max(std::fabs(l.a), std::fabs(l.b)));
    for (const std::uint64_t n : {std::uint64_t{1}, std::uint64_t{3}, std::uint64_t{0x7FFFFFFF},
                                  std::uint64_t{steps(random)}}) {
      for (const std::uint64_t parts : {n, 2 * n}) {
        const NodeLine line(l.a, l.b, parts);
        std::uniform_int_distribution<std::uint64_t> index(0, parts);
        // Single nodes, and runs laid out from them (the quotient carried in integers).
        // Runs that cross from one segment into the next where the line has them.
        const std::uint64_t segment_end =
            (parts / 2 / NodeLine::kSegmentIndices + 1) * NodeLine::kSegmentIndices;
        std::vector<std::uint64_t> starts = {0, parts / 3, parts / 2, parts - 1};
        if (segment_end + 20 < parts) {
          starts.push_back(segment_end - 20);
        }
        for (int k = 0; k < 6; ++k) {
          starts.push_back(index(random));
        }
        for (const std::uint64_t start : starts) {
          const std::uint64_t count = std::min<std::uint64_t>(40, parts - start + 1);
          std::vector<Real> xs(count);
          line.LayOut(start, 1, count, xs.data());
          for (std::uint64_t k = 0; k < count; ++k) {
            const std::uint64_t j = start + k;
            std::ostringstream name;
            name.precision(21);
            name << "[" << l.a << ", " << l.b << "], K = " << parts << ", j = " << j;
            EXPECT_EQ(line.At(j), xs[k]) << name.str();
            EXPECT_LE(NodeError(xs[k], l.a, l.b, j, parts, bound_unit), 1.28) << name.str();
          }
        }
      }
    }
  }
}

TEST(ExactRules, LieWithinFourUlpsOfTheDiscreteRulesAtTheExactNodes) {
  ResetFloatEnvironment();
  const mp::WidestExponents widest;
  struct Family {
    int choice;
    double low, high;  // the limits' range: no cancellation, so that ulps of the result tell
    std::int32_t longest;
  };
  const Family families[] = {{1, -2, 2, 20000},
                             {2, 0.1, 3, 20000},
                             {3, -3, 3, 100000},
                             {4, 0.05, 5, 10000},
                             {5, 0.2, 2.5, 300000}};  // the open rule's line in segments
  std::mt19937_64 random(77031);
  std::uniform_int_distribution<std::int32_t> exponent(-5, 9);
  for (const Family& family : families) {
    std::uniform_real_distribution<double> limit(family.low, family.high);
    std::uniform_int_distribution<std::int32_t> short_run(1, 3000);
    for (const std::int32_t n :
         {short_run(random), short_run(random), short_run(random),
          std::uniform_int_distribution<std::int32_t>(1, 12)(random), family.longest}) {
      const Real a = static_cast<Real>(limit(random));
      const Real b = static_cast<Real>(limit(random));
      const std::int32_t power = exponent(random);
      std::ostringstream name;
      name.precision(21);
      name << "choice " << family.choice << ", n = " << power << ", [" << a << ", " << b
           << "], N = " << n;
      std::visit(
          [&](const auto& kernel) {
            const Real t = ExactClosedTrapezoidOf(a, b, n, kernel, [] {});
            const Real m = ExactOpenMidpointOf(a, b, n, kernel, [] {});
            const DiscreteRuleUlps off =
                UlpsFromDiscreteRules(family.choice, power, a, b, n, t, m, InterpolatedValue(t, m));
            EXPECT_LE(off.closed, 4) << name.str() << ", closed";
            EXPECT_LE(off.open, 4) << name.str() << ", open";
            EXPECT_LE(off.interpolated, 4) << name.str() << ", Simpson";
          },
          ChoiceOf(family.choice).kernel(power));
    }
  }
}

}  // namespace
}  // namespace integrale
