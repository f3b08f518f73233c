// The calculation on numbers: the window's T, M, S and errors bit for bit, and the failing node
// as the rules met it, in the single-thread and the shared paths of the rules.
#include "commands/case_calculation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <variant>

#include "analysis/convergence.h"
#include "base/errors.h"
#include "base/real.h"
#include "commands/calculate_command.h"
#include "engine/exact_rules.h"
#include "engine/integrand_choices.h"
#include "engine/quadrature.h"
#include "numtext/number_text.h"
#include "tests/support/choice_case.h"

namespace integrale {
namespace {

struct Case {
  const char* name;
  const char* choice;
  const char* exponent;
  const char* a;
  const char* b;
  const char* steps;
  const char* want_error;         // the class, "" when it succeeds
  std::optional<Real> want_node;  // where an evaluation failed
};

bool SameBits(Real x, Real y) {
  return std::memcmp(&x, &y, 10) == 0;
}

// The window's Calculate on the same texts: its values, or its error's class and message.
struct WindowResult {
  CalculatorValues values;
  std::string error_class;
  std::string message;
};
WindowResult RunWindow(const Case& c) {
  CalculatorFields fields;
  fields.Edit8 = c.choice;
  fields.Edit1 = c.exponent;
  fields.Edit3 = c.a;
  fields.Edit4 = c.b;
  fields.Edit5 = c.steps;
  WindowResult result;
  try {
    Calculate(fields, result.values);
  } catch (const Exception& error) {
    result.error_class = error.ClassName();
    result.message = error.Message();
    ResetFloatEnvironment();
  }
  return result;
}

CaseValues ValuesOf(const Case& c) {
  return ChoiceCase(ParseIntegerText(c.choice), ParseIntegerText(c.exponent), ParseRealText(c.a),
                    ParseRealText(c.b), ParseIntegerText(c.steps));
}

TEST(CalculateCase, AsTheWindowComputesAndWhereItFails) {
  ResetFloatEnvironment();
  const Case cases[] = {
      {"the README's quarter circle", "1", "0", "0", "2", "4", "", std::nullopt},
      {"sin(x)/x over many nodes, shared among the cores", "2", "0", "0.5", "300", "200000", "",
       std::nullopt},
      {"exp(-x^2)", "3", "0", "-1", "1", "10", "", std::nullopt},
      {"atan(x)/ln(2+x^2) backwards", "4", "0", "3", "-1", "7", "", std::nullopt},
      {"x^1000 over many nodes", "5", "1000", "0", "1", "10000", "", std::nullopt},
      {"sin(x)/x at a = 0: f(a) is 0/0", "2", "0", "0", "1", "4", "EInvalidOp", 0.0L},
      {"the root at b = 3", "1", "0", "0", "3", "4", "EInvalidOp", 3.0L},
      {"sin(x)/x meets 0 among the midpoints", "2", "0", "-1", "3", "2", "EInvalidOp", 0.0L},
      {"sin(x)/x meets 0 halfway through 2^17 nodes on every core", "2", "0", "-1000", "1000",
       "131072", "EInvalidOp", 0.0L},
      {"x^-1 at the interior node 0", "5", "-1", "-2", "2", "4", "EZeroDivide", 0.0L},
      {"x^3000 overflows at b", "5", "3000", "1", "1E10", "3", "EOverflow", 1e10L},
      {"exp(-x^2): x·x overflows at a", "3", "0", "-1E2500", "1", "3", "EOverflow",
       ParseRealText("-1E2500")},
      // f(a) and f(b) are 1/a² = 8.3E4931 each: their sum overflows, at no node.
      {"x^-2 on ±1.1E-2466, N = 1: the sum f(a) + f(b)", "5", "-2", "-1.1E-2466", "1.1E-2466", "1",
       "EOverflow", std::nullopt},
      {"b − a overflows in the step", "3", "0", "-1E4932", "1E4932", "1", "EOverflow",
       std::nullopt},
      {"N = 0 divides by zero", "3", "0", "0", "1", "0", "EZeroDivide", std::nullopt},
      {"N = 0 and a = b: 0/0", "3", "0", "1", "1", "0", "EInvalidOp", std::nullopt},
      {"S overflows after T and M", "5", "0", "0", "1E4932", "1", "EOverflow", std::nullopt},
  };
  for (const Case& c : cases) {
    const WindowResult window = RunWindow(c);
    ASSERT_EQ(std::string(c.want_error), window.error_class) << c.name << ": the window";
    const CaseValues values = ValuesOf(c);
    ResetFloatEnvironment();
    const CaseOutcome outcome = CalculateCase(values);
    EXPECT_TRUE(FloatEnvironmentIsStandard()) << c.name;
    if (window.error_class.empty()) {
      ASSERT_TRUE(outcome.Ok()) << c.name << ": " << outcome.error->message;
      EXPECT_TRUE(SameBits(window.values.ClosedResult, *outcome.closed)) << c.name;
      EXPECT_TRUE(SameBits(window.values.OpenResult, *outcome.open)) << c.name;
      EXPECT_TRUE(
          SameBits(InterpolatedValue(*outcome.closed, *outcome.open), *outcome.interpolated))
          << c.name;
      continue;
    }
    ASSERT_FALSE(outcome.Ok()) << c.name;
    EXPECT_EQ(window.error_class, outcome.error->ClassName()) << c.name;
    EXPECT_EQ(window.message, outcome.error->message) << c.name;
    EXPECT_EQ(c.want_node.has_value(), outcome.error->failing_node.has_value()) << c.name;
    if (c.want_node && outcome.error->failing_node) {
      EXPECT_EQ(*c.want_node, *outcome.error->failing_node) << c.name;
    }
  }
}

TEST(CalculateCase, KeepsWhatWasComputedBeforeTheError) {
  ResetFloatEnvironment();
  // T and M are 1E4932; 2M overflows in S.
  const CaseOutcome overflow = CalculateCase(ChoiceCase(5, 0, 0, ParseRealText("1E4932"), 1));
  ASSERT_TRUE(overflow.closed && overflow.open);
  EXPECT_FALSE(overflow.interpolated);
  // T succeeds on [-1, 3] with N = 2 (nodes -1, 3 and 1); M fails at its midpoint 0.
  const CaseOutcome midpoint = CalculateCase(ChoiceCase(2, 0, -1, 3, 2));
  EXPECT_TRUE(midpoint.closed);
  EXPECT_FALSE(midpoint.open);
  // Out of the window's range of choices.
  EXPECT_THROW(CaseIntegrand::OfChoice(6, 0), std::invalid_argument);
}

TEST(RunConvergence, RowsFiguresAndTheirTrueErrors) {
  ResetFloatEnvironment();
  // On [-1, 3] the node 0 comes with N = 2 and stays in every finer row; N = 1 misses it.
  const ConvergenceTable failing = RunConvergence(ChoiceCase(2, 0, -1, 3, 1), 2);
  ASSERT_EQ(3u, failing.rows.size());
  EXPECT_TRUE(failing.rows[0].outcome.Ok());
  for (std::size_t k : {1u, 2u}) {
    EXPECT_EQ("EInvalidOp", failing.rows[k].outcome.error->ClassName());
    EXPECT_EQ(0.0L, failing.rows[k].outcome.error->failing_node.value());
    EXPECT_FALSE(failing.rows[k].closed_error);
  }
  EXPECT_FALSE(failing.rows[0].romberg) << "no row before it";

  const ConvergenceTable gauss = RunConvergence(ChoiceCase(3, 0, -1, 1, 4), 3);
  EXPECT_TRUE(FloatEnvironmentIsStandard());
  ASSERT_EQ(TrueValueKind::Value, gauss.true_value.kind);
  for (std::size_t k = 0; k < gauss.rows.size(); ++k) {
    const ConvergenceRow& row = gauss.rows[k];
    EXPECT_EQ(*row.outcome.closed - gauss.true_value.value, *row.closed_error) << k;
    // The free estimate agrees with the true error to about 1 %.
    EXPECT_NEAR(1, static_cast<double>(*row.closed_estimate / *row.closed_error), 0.01) << k;
    EXPECT_EQ(k >= 2, row.interpolated_order.has_value()) << k;
    EXPECT_EQ(k >= 1, row.romberg.has_value()) << k;
  }
  EXPECT_NEAR(4, static_cast<double>(*gauss.rows[3].interpolated_order), 0.05);
}

// A case with nodes from their index calculates by those rules, its failing node the first in
// index order, and S formed from their T and M.
TEST(CalculateCase, WithNodesFromTheirIndex) {
  ResetFloatEnvironment();
  const auto no_effect = [] {};
  for (const CaseValues& choice : {ChoiceCase(3, 0, -1, 1, 100000), ChoiceCase(1, 0, -2, 2, 3000),
                                   ChoiceCase(5, 7, 0, 1, 1)}) {
    CaseValues values = choice;
    values.nodes = NodePlacement::kExact;
    const CaseOutcome outcome = CalculateCase(values);
    ASSERT_TRUE(outcome.Ok());
    const ChoiceIntegrand& c = *values.integrand.Choice();
    std::visit(
        [&](const auto& kernel) {
          EXPECT_TRUE(
              SameBits(ExactClosedTrapezoidOf(values.a, values.b, values.steps, kernel, no_effect),
                       *outcome.closed));
          EXPECT_TRUE(
              SameBits(ExactOpenMidpointOf(values.a, values.b, values.steps, kernel, no_effect),
                       *outcome.open));
        },
        ChoiceOf(c.choice).kernel(c.exponent));
    EXPECT_TRUE(SameBits(InterpolatedValue(*outcome.closed, *outcome.open), *outcome.interpolated));
  }
  // sin(x)/x on [-1000, 1000]: node 0 is the closed rule's middle node, in index order the first
  // to fail.
  CaseValues sinc = ChoiceCase(2, 0, -1000, 1000, 131072);
  sinc.nodes = NodePlacement::kExact;
  const CaseOutcome failed = CalculateCase(sinc);
  ASSERT_FALSE(failed.Ok());
  EXPECT_EQ(ErrorClass::EInvalidOp, failed.error->error_class);
  EXPECT_EQ(0.0L, failed.error->failing_node.value());
  EXPECT_TRUE(FloatEnvironmentIsStandard());
}

}  // namespace
}  // namespace integrale
