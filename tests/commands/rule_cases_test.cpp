// The runners of many cases as the module's threads drive them: many cases shared on the pool,
// and callers on several threads at once (Python threads with the interpreter's lock released),
// each answer bit for bit the window's Calculate on the same texts, its failures in array order.
#include "commands/rule_cases.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analysis/table_columns.h"
#include "base/real.h"
#include "base/sse_control.h"
#include "commands/calculator_case.h"
#include "commands/case_expression.h"
#include "commands/case_integrand.h"
#include "engine/block_integrand.h"
#include "engine/call_limits.h"
#include "engine/integrand_kernels.h"
#include "tests/support/choice_case.h"

namespace integrale {
namespace {

// Limits in quarters, so that the texts the window reads are exactly the numbers given here.
std::string QuarterText(int quarters) {
  static const char* const kFractions[] = {"", ".25", ".5", ".75"};
  const int magnitude = quarters < 0 ? -quarters : quarters;
  return (quarters < 0 ? "-" : "") + std::to_string(magnitude / 4) + kFractions[magnitude % 4];
}

// Columns of cases from a seed: every choice, limits in [-3, 3] (beyond 2 the root fails), N
// from 0 (a division by zero) to a few hundred, negative exponents (a division by zero at 0).
struct CaseColumns {
  std::vector<std::int32_t> choice, exponent, steps;
  std::vector<int> lower_quarters, upper_quarters;
  std::vector<Real> lower, upper;

  CaseColumns(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < n; ++i) {
      choice.push_back(std::uniform_int_distribution<std::int32_t>(1, 5)(random));
      exponent.push_back(std::uniform_int_distribution<std::int32_t>(-2, 6)(random));
      steps.push_back(std::uniform_int_distribution<std::int32_t>(0, 300)(random));
      lower_quarters.push_back(std::uniform_int_distribution<int>(-12, 12)(random));
      upper_quarters.push_back(std::uniform_int_distribution<int>(-12, 12)(random));
      lower.push_back(static_cast<Real>(lower_quarters.back()) / 4);
      upper.push_back(static_cast<Real>(upper_quarters.back()) / 4);
    }
  }
  RuleCases Cases() const { return {std::nullopt, choice, exponent, lower, upper, steps}; }
  CaseAnswer Window(std::size_t i) const {
    return RunCase({std::to_string(choice[i]), std::to_string(exponent[i]),
                    QuarterText(lower_quarters[i]), QuarterText(upper_quarters[i]),
                    std::to_string(steps[i])});
  }
};

struct Outputs {
  std::vector<Real> closed, open, interpolated;
  explicit Outputs(std::size_t n) : closed(n), open(n), interpolated(n) {}
  RuleOutputs Spans() { return {closed, open, interpolated}; }
};

bool SameReal(Real want, Real got) {
  return (std::isnan(want) && std::isnan(got)) || want == got;
}

// Every case against the window: its three values, or NaN and its failure in the window's
// words; with stop_at_first, only the cases up to the first failure are checked.
void ExpectWindowsAnswers(const CaseColumns& columns, const Outputs& out,
                          const std::vector<RuleFailure>& failures, bool stop_at_first,
                          const std::string& run) {
  std::size_t next_failure = 0;
  for (std::size_t i = 0; i < columns.choice.size(); ++i) {
    if (stop_at_first && next_failure == 1) {
      break;
    }
    const CaseAnswer want = columns.Window(i);
    if (want.Ok()) {
      EXPECT_TRUE(SameReal(*want.outcome.closed, out.closed[i])) << run << ", case " << i;
      EXPECT_TRUE(SameReal(*want.outcome.open, out.open[i])) << run << ", case " << i;
      EXPECT_TRUE(SameReal(*want.outcome.interpolated, out.interpolated[i]))
          << run << ", case " << i;
      continue;
    }
    EXPECT_TRUE(std::isnan(out.closed[i]) && std::isnan(out.open[i]) &&
                std::isnan(out.interpolated[i]))
        << run << ", case " << i;
    ASSERT_LT(next_failure, failures.size()) << run << ", case " << i << " failed unreported";
    const RuleFailure& failure = failures[next_failure++];
    EXPECT_EQ(i, failure.index) << run;
    EXPECT_EQ(want.Error()->error_class, failure.error.error_class) << run << ", case " << i;
    EXPECT_EQ(want.Error()->Text(), failure.error.Text()) << run << ", case " << i;
  }
  if (!stop_at_first) {
    EXPECT_EQ(next_failure, failures.size()) << run << ": failures of cases that succeeded";
  }
}

TEST(RuleCases, ManyCasesOnThePoolGiveTheWindowsAnswersInOrder) {
  const CaseColumns columns(700, 20261217);
  for (const bool stop_at_first : {false, true}) {
    for (const unsigned threads : {1U, 2U, 4U, 0U}) {
      Outputs out(columns.choice.size());
      const ScopedCallLimits limits(
          {nullptr, threads == 0 ? std::nullopt : std::optional<unsigned>(threads)});
      const std::vector<RuleFailure> failures =
          RunRuleCases(columns.Cases(), RuleSet::All, out.Spans(), stop_at_first);
      ExpectWindowsAnswers(columns, out, failures, stop_at_first,
                           std::to_string(threads) + " threads" +
                               (stop_at_first ? ", stopping at the first failure" : ""));
    }
  }
}

// Callers on several threads at once share the pool's budget: each gets its own answers, the
// few-case calls with long rules (the helpers inside a case) and the many-case calls alike.
TEST(RuleCases, CallersOnSeveralThreadsGetTheirOwnAnswers) {
  struct Caller {
    CaseColumns columns;
    Outputs out;
    std::vector<RuleFailure> failures;
  };
  std::vector<Caller> callers;
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const std::size_t cases = seed % 2 == 0 ? 200 : 3;
    callers.push_back({CaseColumns(cases, seed), Outputs(cases), {}});
    if (cases == 3) {
      for (std::int32_t& steps : callers.back().columns.steps) {
        steps = 20000;
      }
    }
  }
  std::vector<std::thread> threads;
  for (Caller& caller : callers) {
    threads.emplace_back([&caller] {
      caller.failures =
          RunRuleCases(caller.columns.Cases(), RuleSet::All, caller.out.Spans(), false);
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (std::size_t i = 0; i < callers.size(); ++i) {
    ExpectWindowsAnswers(callers[i].columns, callers[i].out, callers[i].failures, false,
                         "caller " + std::to_string(i));
  }
}

// The first choice's root as a caller's function that also does what foreign code may do to the
// floating-point unit: a flag raised for nothing (a root of −1 thrown away), another rounding
// mode and flush-to-zero left behind.
class CarelessRoot final : public BlockIntegrand {
 public:
  void Values(const Real* xs, std::size_t n, Real* out) const override {
    for (std::size_t i = 0; i < n; ++i) {
      out[i] = kernel::Root<UncheckedArithmetic>(xs[i]);
    }
    volatile Real minus_one = -1;
    UncheckedArithmetic::Discard(std::sqrt(minus_one));
    std::fesetround(FE_TOWARDZERO);
    SetMxcsr(Mxcsr() | 0x8000);
  }
};

// In place of the choice, the same integrand as an expression (on the pool too) and as a
// function: the same values and failures, case for case, and a clean unit after.
TEST(RuleCases, AnExpressionOrAFunctionGivesTheChoicesAnswers) {
  CaseColumns columns(400, 24);
  for (std::size_t i = 0; i < columns.choice.size(); ++i) {
    columns.choice[i] = 1;
  }
  Outputs want(columns.choice.size());
  const std::vector<RuleFailure> want_failures =
      RunRuleCases(columns.Cases(), RuleSet::All, want.Spans(), false);
  ASSERT_FALSE(want_failures.empty());
  const SharedExpression root = CompileCaseExpression("sqrt(4-x^2)");
  const CarelessRoot careless;
  struct Run {
    const char* name;
    CaseIntegrand integrand;
    std::optional<unsigned> threads;
  };
  for (const Run& run : {Run{"an expression on the pool", CaseIntegrand::OfExpression(root), {}},
                         Run{"an expression on one thread", CaseIntegrand::OfExpression(root), 1},
                         Run{"a function", CaseIntegrand::OfFunction(&careless), 1}}) {
    // The choice and the exponent are not read beside the call's integrand.
    RuleCases cases{run.integrand, {}, {}, columns.lower, columns.upper, columns.steps};
    Outputs got(columns.choice.size());
    const ScopedCallLimits limits({nullptr, run.threads});
    const std::vector<RuleFailure> failures = RunRuleCases(cases, RuleSet::All, got.Spans(), false);
    for (std::size_t i = 0; i < columns.choice.size(); ++i) {
      EXPECT_TRUE(SameReal(want.closed[i], got.closed[i])) << run.name << ", case " << i;
      EXPECT_TRUE(SameReal(want.open[i], got.open[i])) << run.name << ", case " << i;
      EXPECT_TRUE(SameReal(want.interpolated[i], got.interpolated[i]))
          << run.name << ", case " << i;
    }
    ASSERT_EQ(want_failures.size(), failures.size()) << run.name;
    for (std::size_t f = 0; f < failures.size(); ++f) {
      EXPECT_EQ(want_failures[f].index, failures[f].index) << run.name;
      EXPECT_EQ(want_failures[f].error.Text(), failures[f].error.Text()) << run.name;
    }
    EXPECT_TRUE(FloatEnvironmentIsStandard()) << run.name;
  }
}

// The analysis calls of several threads at once: the same table and failing node as alone.
TEST(CaseRunners, TablesAndFailingNodesOnSeveralThreadsAsAlone) {
  const std::vector<CaseValues> cases = {
      ChoiceCase(3, 0, -1, 1, 1000), ChoiceCase(5, -1, -1, 1, 64), ChoiceCase(1, 0, -2, 2.5L, 4000),
      ChoiceCase(2, 0, 0, 40, 3000)};
  constexpr int kDoublings = 4;
  std::vector<TableColumns> alone;
  std::vector<std::optional<CaseError>> alone_nodes;
  for (const CaseValues& c : cases) {
    alone.push_back(TableColumnsOf(c, kDoublings));
    alone_nodes.push_back(CalculateCase(c).error);
  }
  std::vector<TableColumns> together(cases.size());
  std::vector<std::optional<CaseError>> together_nodes(cases.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    threads.emplace_back([&, i] {
      together[i] = TableColumnsOf(cases[i], kDoublings);
      together_nodes[i] = CalculateCase(cases[i]).error;
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(alone[i].steps, together[i].steps) << "case " << i;
    EXPECT_EQ(alone[i].error, together[i].error) << "case " << i;
    ASSERT_EQ(alone[i].reals.size(), together[i].reals.size()) << "case " << i;
    for (std::size_t column = 0; column < alone[i].reals.size(); ++column) {
      ASSERT_EQ(alone[i].reals[column].size(), together[i].reals[column].size());
      for (std::size_t row = 0; row < alone[i].reals[column].size(); ++row) {
        EXPECT_TRUE(SameReal(alone[i].reals[column][row], together[i].reals[column][row]))
            << "case " << i << ", column " << column << ", row " << row;
      }
    }
    ASSERT_EQ(alone_nodes[i].has_value(), together_nodes[i].has_value()) << "case " << i;
    if (alone_nodes[i]) {
      EXPECT_EQ(alone_nodes[i]->failing_node, together_nodes[i]->failing_node) << "case " << i;
      EXPECT_EQ(alone_nodes[i]->Text(), together_nodes[i]->Text()) << "case " << i;
    }
  }
}

}  // namespace
}  // namespace integrale
