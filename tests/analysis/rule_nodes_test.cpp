// The nodes a picture draws: the abscissae of the engine's walk, x ← x + h, which differ from
// a + i·h in the last bits, and the integrand's own values there, x^n by the plain product.
#include "analysis/rule_nodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/real.h"
#include "engine/exact_nodes.h"
#include "engine/exact_rules.h"
#include "engine/power.h"
#include "tests/support/choice_case.h"

namespace integrale {
namespace {

bool SameBits(Real x, Real y) {
  return std::memcmp(&x, &y, 10) == 0;
}

// The walk of the rules written out: a, b, then x ← x + h; the midpoints from a − h/2.
std::vector<Real> Walked(Real a, Real b, int n, bool midpoints) {
  const Real h = (b - a) / static_cast<Real>(n);
  std::vector<Real> xs;
  Real x = midpoints ? a - h * 0.5L : a;
  if (!midpoints) {
    xs.push_back(a);
  }
  for (int i = midpoints ? 0 : 1; i < n; ++i) {
    x = x + h;
    xs.push_back(x);
  }
  if (!midpoints) {
    xs.push_back(b);
  }
  return xs;
}

TEST(NodesOfRules, AreTheWalkOfTheRulesWithTheIntegrandsValues) {
  ResetFloatEnvironment();
  struct Case {
    const char* name;
    CaseValues values;
  };
  const Case cases[] = {
      {"x^7 by tenths from 0.1", ChoiceCase(5, 7, 0.1L, 1.1L, 10)},
      {"exp(-x^2) backwards", ChoiceCase(3, 0, 2, -1.3L, 7)},
      {"x^-3 from 1/3", ChoiceCase(5, -3, 1.0L / 3, 3, 9)},
  };
  for (const Case& c : cases) {
    const CaseValues& v = c.values;
    const RuleNodes nodes = NodesOfRules(v);
    EXPECT_TRUE(FloatEnvironmentIsStandard()) << c.name;
    for (const bool midpoints : {false, true}) {
      const std::vector<RuleNode>& got = midpoints ? nodes.open : nodes.closed;
      const std::vector<Real> want = Walked(v.a, v.b, v.steps, midpoints);
      ASSERT_EQ(want.size(), got.size()) << c.name;
      bool off_the_products = false;
      for (std::size_t i = 0; i < want.size(); ++i) {
        const std::string node = std::string(c.name) + ", node " + std::to_string(i);
        EXPECT_TRUE(SameBits(want[i], got[i].x)) << node;
        ASSERT_TRUE(got[i].y) << node;
        const ChoiceIntegrand& choice = *v.integrand.Choice();
        const Real y = choice.choice == 5 ? RaiseToIntegerByLoop(choice.exponent, got[i].x)
                                          : std::exp(-got[i].x * got[i].x);
        EXPECT_TRUE(SameBits(y, *got[i].y)) << node;
        const Real h = (v.b - v.a) / static_cast<Real>(v.steps);
        const Real product = v.a + (static_cast<Real>(i) + (midpoints ? 0.5L : 0)) * h;
        off_the_products |= i + 1 < want.size() && !SameBits(product, got[i].x);
      }
      EXPECT_TRUE(off_the_products) << c.name << ": the case tells the walk from a + i·h";
    }
  }
}

TEST(NodesOfRules, GoOnPastAFailingNodeAndStopWhereTheStepFails) {
  ResetFloatEnvironment();
  // sin(x)/x on [-1, 1], N = 2: the closed rule's interior node 0 fails.
  const RuleNodes sinc = NodesOfRules(ChoiceCase(2, 0, -1, 1, 2));
  ASSERT_EQ(3u, sinc.closed.size());
  EXPECT_EQ(-1, sinc.closed[0].x);
  EXPECT_EQ(0, sinc.closed[1].x);
  EXPECT_FALSE(sinc.closed[1].y);
  EXPECT_EQ(1, sinc.closed[2].x);
  EXPECT_TRUE(sinc.closed[2].y);
  ASSERT_EQ(2u, sinc.open.size());
  EXPECT_EQ(0.5L, sinc.open[1].x);
  EXPECT_TRUE(FloatEnvironmentIsStandard());
  // N = 0: h = 1/0 fails before any node; b − a beyond the range likewise.
  EXPECT_TRUE(NodesOfRules(ChoiceCase(3, 0, 0, 1, 0)).closed.empty());
  const Real huge = 0x1p16383L;
  const RuleNodes wide = NodesOfRules(ChoiceCase(3, 0, -huge, huge, 4));
  EXPECT_TRUE(wide.closed.empty() && wide.open.empty());
  EXPECT_TRUE(FloatEnvironmentIsStandard());
}

// With nodes from their index, the picture's nodes are those the rules evaluate: node i of the
// closed rule and node 2i − 1 of 2N parts for the open one, where the walk drifts away; and
// nothing again where the step fails.
TEST(NodesOfRules, PlacedFromTheirIndexWhereTheCaseSaysSo) {
  ResetFloatEnvironment();
  struct Case {
    const char* name;
    CaseValues values;
  };
  const Case cases[] = {
      {"x^7 by tenths from 0.1", ChoiceCase(5, 7, 0.1L, 1.1L, 10)},
      {"exp(-x^2) backwards", ChoiceCase(3, 0, 2, -1.3L, 7)},
      {"one step", ChoiceCase(2, 0, 0.5L, 3, 1)},
  };
  for (Case c : cases) {
    c.values.nodes = NodePlacement::kExact;
    const CaseValues& v = c.values;
    const RuleNodes nodes = NodesOfRules(v);
    EXPECT_TRUE(FloatEnvironmentIsStandard()) << c.name;
    const auto n = static_cast<std::uint64_t>(v.steps);
    ASSERT_EQ(n + 1, nodes.closed.size()) << c.name;
    ASSERT_EQ(n, nodes.open.size()) << c.name;
    const NodeLine closed(v.a, v.b, n);
    const NodeLine open(v.a, v.b, 2 * n);
    for (std::uint64_t i = 0; i <= n; ++i) {
      EXPECT_TRUE(SameBits(closed.At(i), nodes.closed[i].x)) << c.name << ", node " << i;
      ASSERT_TRUE(nodes.closed[i].y) << c.name;
      EXPECT_TRUE(SameBits(v.integrand.At(nodes.closed[i].x), *nodes.closed[i].y)) << c.name;
    }
    for (std::uint64_t i = 0; i < n; ++i) {
      EXPECT_TRUE(SameBits(open.At(2 * i + 1), nodes.open[i].x)) << c.name << ", midpoint " << i;
    }
  }
  ResetFloatEnvironment();
  CaseValues zero = ChoiceCase(3, 0, 0, 1, 0);
  zero.nodes = NodePlacement::kExact;
  EXPECT_TRUE(NodesOfRules(zero).closed.empty());
}

}  // namespace
}  // namespace integrale
