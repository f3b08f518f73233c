// The rules with nodes placed from their index: the same bits on every number of threads and in
// every schedule, the error of the first failing node in index order whichever block fails first
// in time, and the walk's semantics where N ≤ 0 places no node.
#include "engine/exact_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "base/real_bits.h"
#include "engine/block_integrand.h"
#include "engine/compute_pool.h"
#include "engine/exact_nodes.h"
#include "engine/integrand_choices.h"
#include "engine/integrand_kernels.h"
#include "engine/integrand_rules.h"
#include "engine/noting_kernel.h"
#include "engine/stop_request.h"
#include "tests/support/error_of.h"

namespace integrale {
namespace {

using testing::ErrorOf;
using testing::kInvalidOp;
using testing::kOverflow;
using testing::kZeroDivide;

constexpr auto kBlock = static_cast<std::int32_t>(kExactBlockNodes);

struct RuleCase {
  int choice;  // 1 … 5 as the window's; 6: e^(−x²) as a block integrand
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

// e^(−x²) by blocks, as a caller's function is; notes the largest block it was given.
class GaussBlocks final : public BlockIntegrand {
 public:
  void Values(const Real* xs, std::size_t n, Real* out) const override {
    std::size_t seen = largest_.load();
    while (n > seen && !largest_.compare_exchange_weak(seen, n)) {
    }
    for (std::size_t i = 0; i < n; ++i) {
      out[i] = kernel::Gauss<UncheckedArithmetic>(xs[i]);
    }
  }
  std::size_t Largest() const { return largest_.load(); }

 private:
  mutable std::atomic<std::size_t> largest_{0};
};

// The choice's kernel (engine/integrand_choices.h), or beyond the five the Gauss integrand as a
// block integrand.
template <class Call>
void WithKernel(const RuleCase& c, Call call) {
  static const GaussBlocks gauss_blocks;
  if (c.choice >= kFirstChoice && c.choice <= kLastChoice) {
    return std::visit(call, ChoiceOf(c.choice).kernel(c.exponent));
  }
  return call(BlockIntegrandKernel{&gauss_blocks});
}

// A rule's result or error, the node it was noted at, and whether the evaluator's effect ran.
struct Outcome {
  std::string error;
  RealBits result{0, 0};
  bool at_node = false;  // the error was raised by the integrand
  RealBits node{0, 0};
  bool evaluated = false;
  bool operator==(const Outcome& o) const {
    return error == o.error && result.significand == o.result.significand &&
           result.sign_exponent == o.result.sign_exponent && at_node == o.at_node &&
           node.significand == o.node.significand && node.sign_exponent == o.node.sign_exponent &&
           evaluated == o.evaluated;
  }
};

template <class Kernel>
Outcome RunExact(bool closed, const RuleCase& c, const Kernel& kernel,
                 const NodeSchedule& schedule) {
  NodeNote note;
  const NotingKernel<Kernel> noting{kernel, &note};
  Outcome outcome;
  const auto effect = [&outcome] { outcome.evaluated = true; };
  Real r = 0;
  outcome.error = ErrorOf([&] {
    r = closed ? ExactClosedTrapezoidOf(c.a, c.b, c.n, noting, effect, schedule)
               : ExactOpenMidpointOf(c.a, c.b, c.n, noting, effect, schedule);
  });
  if (outcome.error.empty()) {
    outcome.result = RealBits::Of(r);
  } else if (note.evaluating) {
    outcome.at_node = true;
    outcome.node = RealBits::Of(note.node);
  }
  return outcome;
}

struct NamedSchedule {
  std::string name;
  NodeSchedule schedule;
};

// One thread; the process's pool as the call's limits give it; and private pools of 1, 2, 3
// and 8 threads, with as many helpers and with more, in hand-outs of a few blocks and of all.
const std::vector<NamedSchedule>& EverySchedule() {
  static ComputePool one(1);
  static ComputePool two(2);
  static ComputePool three(3);
  static ComputePool eight(8);
  static const std::vector<NamedSchedule> schedules = [] {
    std::vector<NamedSchedule> all{{"one thread", NodeSchedule{.helpers = 0}},
                                   {"the process's pool", NodeSchedule{.parallel_from_work = 0}}};
    for (ComputePool* pool : {&one, &two, &three, &eight}) {
      const unsigned k = pool->Threads();
      const std::string threads = std::to_string(k) + " threads, ";
      all.push_back({threads + "small hand-outs", NodeSchedule{.parallel_from_work = 0,
                                                               .chunk_work = 3,
                                                               .slice_work = 2,
                                                               .block_work = 7,
                                                               .helpers = k - 1,
                                                               .pool = pool}});
      all.push_back(
          {threads + "8 helpers, one hand-out", NodeSchedule{.parallel_from_work = 0,
                                                             .block_work = std::uint64_t{1} << 24,
                                                             .helpers = 8,
                                                             .pool = pool}});
    }
    return all;
  }();
  return schedules;
}

// Every schedule gives the one-thread outcome; returns it.
template <class Kernel>
Outcome ExpectSameInEverySchedule(bool closed, const RuleCase& c, const Kernel& kernel) {
  Outcome want = RunExact(closed, c, kernel, NodeSchedule{.helpers = 0});
  for (const NamedSchedule& s : EverySchedule()) {
    EXPECT_EQ(want, RunExact(closed, c, kernel, s.schedule))
        << Describe(c) << (closed ? ", closed, " : ", open, ") << s.name;
  }
  return want;
}

TEST(ExactRules, GiveTheSameBitsOnEveryThreadCountAndSchedule) {
  struct Line {
    int choice;
    std::int32_t exponent;
    Real a, b;
  };
  const Line lines[] = {{1, 0, -2, 2},        {2, 0, 0.5L, 20}, {3, 0, -3, 2.5L}, {4, 0, -1, 5},
                        {5, 7, -1.25L, 1.5L}, {5, -3, 0.5L, 4}, {6, 0, 2.5L, -3}};
  // Around the block's size: the closed rule has N + 1 nodes, the open one N; and lines long
  // enough to go in segments, the open rule's alone and both, for the cheap integrands.
  const std::int32_t counts[] = {1, 2, kBlock - 2, kBlock - 1, kBlock, kBlock + 1, 5 * kBlock + 3};
  constexpr auto kSegmented = static_cast<std::int32_t>(NodeLine::kSegmentedFromParts);
  const std::int32_t long_counts[] = {kSegmented / 2 + 3, kSegmented + 5};
  for (const Line& line : lines) {
    std::vector<std::int32_t> these(std::begin(counts), std::end(counts));
    if (line.choice == 1 || line.choice == 5) {
      these.insert(these.end(), std::begin(long_counts), std::end(long_counts));
    }
    for (const std::int32_t n : these) {
      const RuleCase c{line.choice, line.exponent, line.a, line.b, n};
      WithKernel(c, [&](const auto& kernel) {
        for (const bool closed : {true, false}) {
          const Outcome got = ExpectSameInEverySchedule(closed, c, kernel);
          ASSERT_EQ("", got.error) << Describe(c);
          // Within the walk's drift of the walk's result: the same rule, not another sum. The
          // walk's abscissae drift by about half an ulp a step, in one direction for long runs.
          const auto none = [] {};
          const Real walk = closed ? ClosedTrapezoidOf(c.a, c.b, n, kernel, none)
                                   : OpenMidpointOf(c.a, c.b, n, kernel, none);
          const Real drift = std::max(1E-14L, n * 0x1p-60L);
          EXPECT_NEAR(walk, got.result.ToReal(), drift * std::fabs(walk))
              << Describe(c) << (closed ? ", closed" : ", open");
        }
      });
    }
  }
}

TEST(ExactRules, GiveBlockKernelsTheirBlocksAndTheirKernelsBits) {
  for (const std::int32_t n : {3, kBlock + 1, 3 * kBlock}) {
    for (const bool closed : {true, false}) {
      const RuleCase blocks{6, 0, -3, 2.5L, n};
      const RuleCase plain{3, 0, -3, 2.5L, n};
      Outcome by_blocks;
      Outcome by_nodes;
      WithKernel(blocks,
                 [&](const auto& k) { by_blocks = ExpectSameInEverySchedule(closed, blocks, k); });
      WithKernel(plain, [&](const auto& k) { by_nodes = RunExact(closed, plain, k, {}); });
      EXPECT_EQ(by_nodes, by_blocks) << Describe(blocks) << (closed ? ", closed" : ", open");
    }
  }
  // On lines in segments, where a block of nodes takes its abscissae from its segment's first
  // node and the block kernel from the line's run of them: the same bits.
  constexpr auto kSegmented = static_cast<std::int32_t>(NodeLine::kSegmentedFromParts);
  for (const std::int32_t n : {kSegmented / 2 + 3, kSegmented + 5}) {
    for (const bool closed : {true, false}) {
      const RuleCase blocks{6, 0, -3, 2.5L, n};
      const RuleCase plain{3, 0, -3, 2.5L, n};
      Outcome by_blocks;
      Outcome by_nodes;
      WithKernel(blocks, [&](const auto& k) { by_blocks = RunExact(closed, blocks, k, {}); });
      WithKernel(plain, [&](const auto& k) { by_nodes = RunExact(closed, plain, k, {}); });
      EXPECT_EQ(by_nodes, by_blocks) << Describe(blocks) << (closed ? ", closed" : ", open");
    }
  }
  GaussBlocks probe;
  const BlockIntegrandKernel kernel{&probe};
  static_cast<void>(ExactClosedTrapezoidOf(-1, 1, 3 * kBlock, kernel, [] {}));
  EXPECT_EQ(kExactBlockNodes, probe.Largest());
}

TEST(ExactRules, ThrowTheFirstFailingNodeInIndexOrder) {
  constexpr Real kNotANode = std::numeric_limits<Real>::quiet_NaN();
  constexpr Real kMax = std::numeric_limits<Real>::max();
  struct ErrorCase {
    const char* name;
    RuleCase c;
    const char* closed_error;
    Real closed_node;  // NaN: the sum's error, at no node
    const char* open_error;
    Real open_node;
  };
  const ErrorCase cases[] = {
      {"sin(x)/x at the closed rule's middle node 0, block 3",
       {2, 0, -1, 1, 6 * kBlock},
       kInvalidOp,
       0,
       "",
       0},
      {"sin(x)/x at the open rule's middle node 0",
       {2, 0, -1, 1, 3 * kBlock + 1},
       "",
       0,
       kInvalidOp,
       0},
      {"sin(x)/x at f(a)", {2, 0, 0, 1, 10}, kInvalidOp, 0, "", 0},
      {"sin(x)/x at f(b), the last node", {2, 0, -1, 0, 3000}, kInvalidOp, 0, "", 0},
      {"1/x at 0 among many nodes", {5, -1, -3, 1, 8 * kBlock}, kZeroDivide, 0, "", 0},
      // Over [-2^8190, 7·2^8190] the square overflows beyond 2^8192, and the closed rule's node
      // 0 is the first of block 1: 1/0 there comes first; the open rule's first node beyond
      // 2^8192 is 8193·2^8179.
      {"1/x^2: 1/0 first",
       {5, -2, -0x1p8190L, 0x7p8190L, 8 * kBlock},
       kZeroDivide,
       0,
       kOverflow,
       0x2001p8179L},
      // Backwards, the square overflows at f(a), before 1/0 in the last block.
      {"1/x^2: the square overflows first",
       {5, -2, 0x7p8190L, -0x1p8190L, 8 * kBlock},
       kOverflow,
       0x7p8190L,
       kOverflow,
       0x37FFp8179L},
      // h = 2^-10: the first nodes beyond 2 are 2 + 2^-10 and 2 + 2^-11
      {"the root beyond 2",
       {1, 0, 0, 3, 3 * kBlock},
       kInvalidOp,
       2.0009765625L,
       kInvalidOp,
       2.00048828125L},
      {"the sum of a block overflows",
       {5, 1, kMax / 4, kMax / 4, 9},
       kOverflow,
       kNotANode,
       kOverflow,
       kNotANode},
      {"the total overflows in the third block",
       {5, 1, kMax / 2048, kMax / 2048, 5000},
       kOverflow,
       kNotANode,
       kOverflow,
       kNotANode},
  };
  for (const ErrorCase& e : cases) {
    WithKernel(e.c, [&](const auto& kernel) {
      for (const bool closed : {true, false}) {
        const Outcome got = ExpectSameInEverySchedule(closed, e.c, kernel);
        const std::string error = closed ? e.closed_error : e.open_error;
        const Real node = closed ? e.closed_node : e.open_node;
        const std::string name = std::string(e.name) + (closed ? ", closed" : ", open");
        EXPECT_EQ(error, got.error) << name;
        if (!error.empty()) {
          EXPECT_EQ(!std::isnan(node), got.at_node) << name;
          if (!std::isnan(node) && got.at_node) {
            EXPECT_EQ(node, got.node.ToReal()) << name;
          }
        }
      }
    });
  }
}

TEST(ExactRules, AreTheWalkWhereNoStepIsTaken) {
  const RuleCase cases[] = {
      {5, 2, 0, 1, 0},    // 1/0 in the step, before any evaluation
      {5, 2, 1, 1, 0},    // 0/0 in the step
      {3, 0, -1, 2, -3},  // f(a) and f(b) only; no open node
      {2, 0, 0, 1, -2},   // f(a) fails
  };
  for (const RuleCase& c : cases) {
    WithKernel(c, [&](const auto& kernel) {
      for (const bool closed : {true, false}) {
        Outcome walk;
        Real r = 0;
        const auto effect = [&walk] { walk.evaluated = true; };
        walk.error = ErrorOf([&] {
          r = closed ? ClosedTrapezoidOf(c.a, c.b, c.n, kernel, effect)
                     : OpenMidpointOf(c.a, c.b, c.n, kernel, effect);
        });
        if (walk.error.empty()) {
          walk.result = RealBits::Of(r);
        }
        Outcome exact = RunExact(closed, c, kernel, NodeSchedule{});
        exact.at_node = false;
        exact.node = RealBits{0, 0};
        EXPECT_EQ(walk, exact) << Describe(c) << (closed ? ", closed" : ", open");
      }
    });
  }
}

TEST(ExactRules, StopBetweenBlocksWhenAskedTo) {
  StopRequest stop([](void*) noexcept { return true; }, nullptr);
  for (const NamedSchedule& s : EverySchedule()) {
    NodeSchedule schedule = s.schedule;
    schedule.stop = &stop;
    EXPECT_THROW(static_cast<void>(ExactOpenMidpointOf(
                     0, 1, 3 * kBlock, GaussKernel{}, [] {}, schedule)),
                 Stopped)
        << s.name;
  }
}

}  // namespace
}  // namespace integrale
