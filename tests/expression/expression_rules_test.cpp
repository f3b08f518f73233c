// Expressions through the fast rules: the five integrands written as expressions give the
// choices' results and errors bit for bit, and any expression gives those of the plain checked
// rules, in every schedule of the nodes (one thread, chunks, slices shared among threads).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/compute_pool.h"
#include "engine/expression_kernel.h"
#include "engine/integrand_choices.h"
#include "engine/integrand_kernels.h"
#include "engine/integrand_rules.h"
#include "engine/integrands.h"
#include "engine/quadrature.h"
#include "expression/compile_expression.h"
#include "tests/support/bits_outcome.h"

namespace integrale {
namespace {

using testing::Outcome;
using testing::OutcomeOf;

// After each outcome the unit is made clean again: a trap leaves its flag.
template <class F>
Outcome CleanOutcomeOf(F call) {
  Outcome outcome = OutcomeOf(call);
  ResetFloatEnvironment();
  return outcome;
}

std::string Describe(const std::string& text, Real a, Real b, std::int32_t n) {
  std::ostringstream out;
  out.precision(21);
  out << text << " over [" << a << ", " << b << "], N = " << n;
  return out.str();
}

ComputePool& ThreeThreads() {
  static ComputePool pool(3);
  return pool;
}

// Schedules that put every boundary of chunks, slices and blocks near a node.
std::vector<std::pair<std::string, NodeSchedule>> Schedules() {
  const NodeSchedule small{
      .parallel_from_work = 0, .chunk_work = 3, .slice_work = 2, .block_work = 7, .helpers = 2};
  NodeSchedule shared = small;
  shared.pool = &ThreeThreads();
  return {{"one thread", NodeSchedule{.helpers = 0}},
          {"chunks of 3", NodeSchedule{.chunk_work = 3, .helpers = 0}},
          {"two helpers", small},
          {"two helpers of three threads", shared}};
}

// The closed and open rules of two kernels, or of a kernel and a plain evaluator, agree.
template <class Want, class Got>
void ExpectSameRules(const std::string& what, Real a, Real b, std::int32_t n, Want want, Got got) {
  EXPECT_EQ(CleanOutcomeOf([&] { return want.Closed(a, b, n); }),
            CleanOutcomeOf([&] { return got.Closed(a, b, n); }))
      << Describe(what, a, b, n) << ", closed";
  EXPECT_EQ(CleanOutcomeOf([&] { return want.Open(a, b, n); }),
            CleanOutcomeOf([&] { return got.Open(a, b, n); }))
      << Describe(what, a, b, n) << ", open";
}

template <class Kernel>
struct FastRules {
  const Kernel& kernel;
  NodeSchedule schedule;
  Real Closed(Real a, Real b, std::int32_t n) const {
    return ClosedTrapezoidOf(
        a, b, n, kernel, [] {}, schedule);
  }
  Real Open(Real a, Real b, std::int32_t n) const {
    return OpenMidpointOf(
        a, b, n, kernel, [] {}, schedule);
  }
};

struct PlainRules {
  const ExpressionKernel& kernel;
  Real Closed(Real a, Real b, std::int32_t n) const {
    return ClosedTrapezoid(a, b, n, [&](Real x) { return kernel.At<CheckedArithmetic>(x); });
  }
  Real Open(Real a, Real b, std::int32_t n) const {
    return OpenMidpoint(a, b, n, [&](Real x) { return kernel.At<CheckedArithmetic>(x); });
  }
};

// Limits mostly ordinary; sometimes huge, for the overflows, or symmetric with a node at 0.
struct RandomCase {
  Real a, b;
  std::int32_t n;
};
RandomCase NextCase(std::mt19937_64& random) {
  std::uniform_int_distribution<std::int32_t> steps(-2, 90);
  std::uniform_real_distribution<double> limit(-3, 3);
  std::uniform_int_distribution<int> scale(0, 9);
  RandomCase c{static_cast<Real>(limit(random)), static_cast<Real>(limit(random)), steps(random)};
  if (const int k = scale(random); k >= 8) {
    c.a = std::ldexp(c.a, 8000 + 400 * k);
    c.b = std::ldexp(c.b, 8000 + 400 * k);
  } else if (k == 0) {
    c.b = -c.a;
    c.n &= ~1;
  }
  return c;
}

template <class Kernel>
void ExpectTheChoice(const std::string& text, const Kernel& choice, std::mt19937_64& random) {
  const ExpressionProgram program = CompileExpression(text);
  const ExpressionKernel expression{&program};
  for (int i = 0; i < 40; ++i) {
    const RandomCase c = NextCase(random);
    for (const auto& [how, schedule] : Schedules()) {
      ExpectSameRules(std::string(text).append(", ").append(how), c.a, c.b, c.n,
                      FastRules<Kernel>{choice, schedule},
                      FastRules<ExpressionKernel>{expression, schedule});
    }
  }
}

TEST(ExpressionRules, GiveTheFiveChoicesBitForBitErrorsIncluded) {
  std::mt19937_64 random(2024);
  ExpectTheChoice("sqrt(4-x*x)", RootKernel{}, random);
  ExpectTheChoice("sqrt(4 - x^2)", RootKernel{}, random);
  ExpectTheChoice("sin(x)/x", SincKernel{}, random);
  ExpectTheChoice("sen(x)/x", SincKernel{}, random);
  ExpectTheChoice("exp(-x*x)", GaussKernel{}, random);
  ExpectTheChoice("exp(-x^2)", GaussKernel{}, random);
  ExpectTheChoice("atan(x)/ln(2+x*x)", AtanLogKernel{}, random);
  ExpectTheChoice("arctg(x)/log(2+x^2)", AtanLogKernel{}, random);
  std::uniform_int_distribution<std::int32_t> exponent(-12, 40);
  for (int i = 0; i < 6; ++i) {
    const std::int32_t n = exponent(random);
    ExpectTheChoice("x^" + std::to_string(n), PowerKernel{n}, random);
  }
  ExpectTheChoice("x^(-2147483648)", PowerKernel{-2147483647 - 1}, random);
  ExpectTheChoice("x**1000", PowerKernel{1000}, random);
}

TEST(ExpressionRules, GiveTheFiveChoicesValuesAtEveryNodeKind) {
  // The boundaries of each choice: the range limit of the sine, the overflow of t·log2 e, the
  // shortcuts of x^n.
  const Real xs[] = {0,     -0.0L,     2,        -2,         2.0000001L, 0.5L,   1E18L,
                     1E19L, 0x1p63L,   -0x1p63L, 1.95E2466L, 1E2467L,    200,    1,
                     -1,    0x1p-100L, 3E-4000L, 1E300L,     -7.25L,     1E-10L, 0x1.8p1000L};
  const std::pair<const char*, Real (*)(Real)> five[] = {
      {"sqrt(4-x*x)", IntegrandRoot},
      {"sin(x)/x", IntegrandSinc},
      {"exp(-x^2)", IntegrandGauss},
      {"atan(x)/ln(2+x*x)", IntegrandAtanLog},
  };
  for (const auto& [text, integrand_of_choice] : five) {
    Real (*const integrand)(Real) = integrand_of_choice;
    const ExpressionProgram program = CompileExpression(text);
    for (const Real x : xs) {
      EXPECT_EQ(CleanOutcomeOf([&] { return integrand(x); }),
                CleanOutcomeOf([&] { return ExpressionKernel{&program}.At<CheckedArithmetic>(x); }))
          << text << " at " << static_cast<double>(x);
    }
  }
  for (const std::int32_t n : {0, 1, 2, 3, 63, 64, 65, 1000, -1, -2, -64, -65, -20000}) {
    const ExpressionProgram program = CompileExpression("x^" + std::to_string(n));
    for (const Real x : xs) {
      EXPECT_EQ(CleanOutcomeOf([&] { return RaiseToInteger(n, x); }),
                CleanOutcomeOf([&] { return ExpressionKernel{&program}.At<CheckedArithmetic>(x); }))
          << "x^" << n << " at " << static_cast<double>(x);
    }
  }
}

// The names of the five as the window lists them ("ArcTang(x)/Log(2+x^2)", "x^3") are
// expressions that give the choices' bits.
TEST(ExpressionRules, GiveTheFiveAsTheWindowNamesThem) {
  std::mt19937_64 random(2025);
  for (const IntegrandChoice& choice : kIntegrandChoices) {
    for (const std::int32_t n : choice.takes_exponent ? std::vector<std::int32_t>{3, -2, 64}
                                                      : std::vector<std::int32_t>{0}) {
      const std::string name = IntegrandName(choice.number, n);
      std::visit([&](const auto& kernel) { ExpectTheChoice(name, kernel, random); },
                 choice.kernel(n));
    }
  }
}

// (x+1)*((x+2)*(...*(x+depth))): a stack as deep as the nesting, beyond what a run keeps on the
// evaluating thread.
std::string DeepProduct(int depth) {
  std::string text;
  for (int k = 1; k < depth; ++k) {
    text += "(x+" + std::to_string(k) + ")*(";
  }
  text += "x+" + std::to_string(depth);
  return text.append(static_cast<std::size_t>(depth - 1), ')');
}

// Expressions whose failures the x87 unit may not flag by itself, or that lose them, and
// expressions that take each form of step (-, / and ^ with x, a constant or a computed value on
// either side, where a swap of the operands shows), a deep stack and runs of many pieces of nodes:
// the fast rules still give the bits, and stop at the node and the operation, of the checked ones.
TEST(ExpressionRules, GiveThePlainCheckedRulesResultsAndErrors) {
  const std::string texts[] = {"1/exp(x*3000)",
                               "atan(exp(x*5000))",
                               "1/(1+x^-40)",
                               "ln(abs(x))",
                               "x^0.5 + 1",
                               "0*cosh(x*9000)",
                               "sqrt(x)*0",
                               "tan(x)^x",
                               "asin(x/2)",
                               "log10(x+1)",
                               "2^(x*20000)",
                               "tanh(1/x)",
                               "e^(pi*x)-x^3",
                               "acos(x)*sin(x)",
                               "x",
                               "sqrt(2)*x + (x+1)*(x-1)/(x*x+2) - 3/x + x^x",
                               "-(cos(3)) - x*(2-x)^-3",
                               "x/(x+1)",
                               "x - sin(x)",
                               "x^(x+1)",
                               "(x+1)/x",
                               "sin(x) - x",
                               "(x+2)^(x+1)",
                               "2 - sin(x)",
                               DeepProduct(45)};
  std::mt19937_64 random(24);
  for (const std::string& text : texts) {
    const ExpressionProgram program = CompileExpression(text);
    const ExpressionKernel expression{&program};
    for (int i = 0; i < 25; ++i) {
      RandomCase c = NextCase(random);
      if (i % 5 == 0) {
        c.n = 300 + 97 * i;  // several pieces of a block kernel's nodes
      }
      for (const auto& [how, schedule] : Schedules()) {
        ExpectSameRules(std::string(text) + ", " + how, c.a, c.b, c.n, PlainRules{expression},
                        FastRules<ExpressionKernel>{expression, schedule});
      }
    }
  }
}

}  // namespace
}  // namespace integrale
