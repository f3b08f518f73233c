// The fast rules against the plain ones: the closed and open rules of an integrand kernel, on
// one thread and shared among cores, in chunks cut small enough to put failing nodes on their
// boundaries, must give the checked rules' results bit for bit and their errors.
#include "engine/integrand_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "base/real_bits.h"
#include "engine/integrand_kernels.h"
#include "engine/integrands.h"
#include "engine/quadrature.h"
#include "tests/support/error_of.h"

namespace integrale {
namespace {

using testing::ErrorOf;

struct RuleCase {
  int choice;
  std::int32_t exponent;
  Real a, b;
  std::int32_t n;
};

std::string Describe(const RuleCase& c) {
  std::ostringstream text;
  text.precision(21);
  text << "choice " << c.choice << ", n = " << c.exponent << ", [" << c.a << ", " << c.b
       << "], N = " << c.n;
  return text.str();
}

// A rule's result or error, with whether the evaluator's effect took place.
struct Outcome {
  std::string error;
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;
  bool evaluated = false;
  bool operator==(const Outcome&) const = default;
};

template <class F>
Outcome OutcomeOf(F call) {
  Outcome outcome;
  Real r = 0;
  outcome.error = ErrorOf([&] { r = call(outcome.evaluated); });
  if (outcome.error.empty()) {
    const RealBits bits = RealBits::Of(r);
    outcome.significand = bits.significand;
    outcome.sign_exponent = bits.sign_exponent;
  }
  return outcome;
}

// The integrand c chooses, as a kernel and as a plain checked function, handed to call.
template <class Call>
void WithKernel(const RuleCase& c, Call call) {
  switch (c.choice) {
    case 1:
      return call(RootKernel{}, [](Real x) { return IntegrandRoot(x); });
    case 2:
      return call(SincKernel{}, [](Real x) { return IntegrandSinc(x); });
    case 3:
      return call(GaussKernel{}, [](Real x) { return IntegrandGauss(x); });
    case 4:
      return call(AtanLogKernel{}, [](Real x) { return IntegrandAtanLog(x); });
    default:
      return call(PowerKernel{c.exponent},
                  [n = c.exponent](Real x) { return RaiseToInteger(n, x); });
  }
}

void ExpectSameAsCheckedRules(const RuleCase& c, const NodeSchedule& schedule,
                              const std::string& how) {
  WithKernel(c, [&](const auto& kernel, const auto& integrand) {
    const auto plain = [&](bool& evaluated) {
      return [&evaluated, &integrand](Real x) {
        evaluated = true;
        return integrand(x);
      };
    };
    const auto effect = [](bool& evaluated) { return [&evaluated] { evaluated = true; }; };
    const Outcome want_closed =
        OutcomeOf([&](bool& e) { return ClosedTrapezoid(c.a, c.b, c.n, plain(e)); });
    const Outcome got_closed = OutcomeOf(
        [&](bool& e) { return ClosedTrapezoidOf(c.a, c.b, c.n, kernel, effect(e), schedule); });
    const Outcome want_open =
        OutcomeOf([&](bool& e) { return OpenMidpoint(c.a, c.b, c.n, plain(e)); });
    const Outcome got_open = OutcomeOf(
        [&](bool& e) { return OpenMidpointOf(c.a, c.b, c.n, kernel, effect(e), schedule); });
    EXPECT_EQ(want_closed, got_closed)
        << Describe(c) << ", closed, " << how << ": " << got_closed.error;
    EXPECT_EQ(want_open, got_open) << Describe(c) << ", open, " << how << ": " << got_open.error;
  });
  ResetFloatEnvironment();
}

// A pool of three threads, so that slices are shared on a machine of any number of cores.
ComputePool& ThreeThreads() {
  static ComputePool pool(3);
  return pool;
}

// One thread in the default chunks; one thread in chunks of a few nodes; and one and two helpers
// with chunks, slices and blocks of a few nodes, so that every boundary falls near a node, on the
// process's pool and on a pool of three threads.
void ExpectSameAsCheckedRulesInEverySchedule(const RuleCase& c) {
  ExpectSameAsCheckedRules(c, NodeSchedule{.helpers = 0}, "one thread");
  ExpectSameAsCheckedRules(c, NodeSchedule{.chunk_work = 3, .helpers = 0}, "chunks of 3");
  for (const unsigned helpers : {1u, 2u}) {
    const NodeSchedule small{.parallel_from_work = 0,
                             .chunk_work = 3,
                             .slice_work = 2,
                             .block_work = 7,
                             .helpers = helpers};
    ExpectSameAsCheckedRules(c, small, std::to_string(helpers) + " helpers");
    NodeSchedule shared = small;
    shared.pool = &ThreeThreads();
    ExpectSameAsCheckedRules(c, shared, std::to_string(helpers) + " helpers of three threads");
  }
}

TEST(IntegrandRules, GiveTheCheckedRulesResultsAndErrorsAtTheirBoundaries) {
  constexpr Real kMax = std::numeric_limits<Real>::max();
  const RuleCase cases[] = {
      {1, 0, 0, 2, 4},                      // the quarter circle
      {1, 0, 1.5L, 2.5L, 40},               // sqrt of a negative from the 21st interior node on
      {1, 0, 0, 3, 7},                      // the 5th node first passes 2
      {2, 0, -1, 1, 2},                     // the interior node 0 of the closed rule
      {2, 0, -1, 1, 14},                    // 0 at the 7th interior node, a chunk boundary of 3 + 1
      {2, 0, -1, 1, 16},                    // 0 at the 8th
      {2, 0, 0, 1, 10},                     // f(a) fails
      {2, 0, 1, 0, 10},                     // f(b) fails
      {2, 0, 1, 10, 1000},                  // no failure
      {3, 0, -1, 1, 10},                    // the road of one calculation
      {3, 0, 0, 1.95E2466L, 8},             // t·log2 e overflows at a node whose value is 0
      {3, 0, -1E2467L, 0, 3},               // x·x overflows at f(a)
      {4, 0, -1, 3, 1000},                  // no failure
      {4, 0, 0, 2E2466L, 8},                // x·x overflows where the quotient is 0
      {5, -1, -1, 1, 8},                    // 1/0 at the node 0
      {5, -1, -1, 1, 7},                    // no node at 0
      {5, 1, kMax / 4, kMax / 4, 9},        // the sum overflows at the 4th interior node
      {5, 1, kMax / 4, kMax / 4, 2},        // in range
      {5, 1, kMax / 1.5L, kMax / 1.5L, 5},  // f(a) + f(b) overflows
      {5, 3, 1E1500L, 1E1700L, 12},         // x^3 overflows from some node on
      {5, -2147483647 - 1, 0.5L, 1, 6},     // 1/0 after the shortcut of powers of two
      {5, 1000, 0.9L, 1.1L, 50},            // products that overflow beyond some node
      {5, 2, 0, 1, 0},                      // N = 0: 1/0 before any evaluation
      {5, 2, 1, 1, 0},                      // N = 0 and a = b: 0/0
      {5, 2, 0, 1, -3},                     // no interior node, no open node
      {4, 0, 0, 1, 1},                      // one step
  };
  for (const RuleCase& c : cases) {
    ExpectSameAsCheckedRulesInEverySchedule(c);
  }
}

TEST(IntegrandRules, GiveTheCheckedRulesResultsAndErrorsOnRandomCases) {
  std::mt19937_64 random(1216);
  std::uniform_int_distribution<int> choice(1, 5);
  std::uniform_int_distribution<std::int32_t> exponent(-12, 40);
  std::uniform_int_distribution<std::int32_t> steps(-2, 120);
  std::uniform_real_distribution<double> limit(-3, 3);
  std::uniform_int_distribution<int> scale(0, 9);
  for (int i = 0; i < 150; ++i) {
    // Mostly ordinary limits; sometimes huge ones, for overflows, and limits with a node at 0.
    RuleCase c{choice(random), exponent(random), static_cast<Real>(limit(random)),
               static_cast<Real>(limit(random)), steps(random)};
    if (const int k = scale(random); k >= 8) {
      c.a = std::ldexp(c.a, 8000 + 400 * k);
      c.b = std::ldexp(c.b, 8000 + 400 * k);
    } else if (k == 0) {
      c.b = -c.a;
      c.n &= ~1;
    }
    ExpectSameAsCheckedRulesInEverySchedule(c);
  }
}

}  // namespace
}  // namespace integrale
