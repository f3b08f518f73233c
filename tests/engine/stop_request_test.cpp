// A caller's request to stop: the rules give it up between two blocks of their work, on one
// thread and shared among cores, leave the pool fit for the next call, and change no bit while
// it does not hold; only the caller's own thread runs its test.
#include "engine/stop_request.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/real_bits.h"
#include "engine/integrand_kernels.h"
#include "engine/integrand_rules.h"

namespace integrale {
namespace {

// A test that says "stop" from its `stop_at`-th call on, and counts its calls.
struct CountingTest {
  int calls = 0;
  int stop_at = 0;  // 0: never
  static bool Holds(void* context) noexcept {
    auto& test = *static_cast<CountingTest*>(context);
    ++test.calls;
    return test.stop_at != 0 && test.calls >= test.stop_at;
  }
};

ComputePool& ThreeThreads() {
  static ComputePool pool(3);
  return pool;
}

struct Schedule {
  std::string name;
  NodeSchedule schedule;
};

// One thread in chunks of a few nodes, and helpers with blocks of a few nodes on a pool of
// three threads, so that a check falls between every few nodes.
std::vector<Schedule> Schedules() {
  NodeSchedule shared{
      .parallel_from_work = 0, .chunk_work = 3, .slice_work = 2, .block_work = 7, .helpers = 2};
  shared.pool = &ThreeThreads();
  return {{"one thread", NodeSchedule{.chunk_work = 3, .helpers = 0}}, {"shared", shared}};
}

// T of exp(-x^2) over [-1, 1], as its bits.
std::pair<std::uint64_t, std::uint16_t> Trapezoid(const NodeSchedule& schedule,
                                                  std::int32_t n = 1000) {
  const RealBits bits = RealBits::Of(ClosedTrapezoidOf(
      Real{-1}, Real{1}, n, GaussKernel{}, [] {}, schedule));
  return {bits.significand, bits.sign_exponent};
}

TEST(StopRequest, ThatNeverHoldsChangesNoBit) {
  for (const Schedule& s : Schedules()) {
    CountingTest test;
    StopRequest stop(&CountingTest::Holds, &test);
    NodeSchedule asked = s.schedule;
    asked.stop = &stop;
    EXPECT_EQ(Trapezoid(s.schedule), Trapezoid(asked)) << s.name;
    EXPECT_GE(test.calls, 1) << s.name;
  }
}

TEST(StopRequest, StopsTheRulesAndLeavesThePoolFitForTheNextCall) {
  for (const Schedule& s : Schedules()) {
    CountingTest test{.stop_at = 1};
    StopRequest stop(&CountingTest::Holds, &test);
    NodeSchedule asked = s.schedule;
    asked.stop = &stop;
    EXPECT_THROW(Trapezoid(asked, 1 << 30), Stopped) << s.name;
    ResetFloatEnvironment();
    // Once it held, it holds without asking again.
    EXPECT_TRUE(stop.Requested());
    EXPECT_EQ(test.calls, 1) << s.name;
    EXPECT_EQ(Trapezoid(NodeSchedule{.helpers = 0}), Trapezoid(s.schedule)) << s.name;
  }
}

TEST(StopRequest, IsTestedOnItsOwnersThreadOnlyAndSeenOnEveryOther) {
  CountingTest test{.stop_at = 1};
  StopRequest stop(&CountingTest::Holds, &test);
  bool seen_before = true;
  std::thread([&] { seen_before = stop.Requested(); }).join();
  EXPECT_FALSE(seen_before);
  EXPECT_EQ(test.calls, 0);
  EXPECT_TRUE(stop.Requested());
  bool seen_after = false;
  std::thread([&] { seen_after = stop.Requested(); }).join();
  EXPECT_TRUE(seen_after);
}

TEST(ScopedCallLimits, SetTheSchedulesOfThisThreadAndPutTheEarlierOnesBack) {
  ComputePool& pool = ThreeThreads();
  CountingTest test;
  StopRequest stop(&CountingTest::Holds, &test);
  EXPECT_EQ(NodeSchedule{}.stop, nullptr);
  {
    const ScopedCallLimits outer({&stop, 2u});
    const NodeSchedule schedule{.pool = &pool};
    EXPECT_EQ(schedule.stop, &stop);
    EXPECT_EQ(schedule.Helpers(), 1u);
    {
      const ScopedCallLimits inner({nullptr, 9u});
      const NodeSchedule wider{.pool = &pool};
      // A count beyond the pool's budget gets no more than the budget.
      EXPECT_EQ(wider.Helpers(), 2u);
      EXPECT_EQ(wider.stop, nullptr);
    }
    EXPECT_EQ(NodeSchedule{}.stop, &stop);
    std::thread([] { EXPECT_EQ(NodeSchedule{}.stop, nullptr); }).join();
  }
  EXPECT_EQ(NodeSchedule{}.stop, nullptr);
}

}  // namespace
}  // namespace integrale
