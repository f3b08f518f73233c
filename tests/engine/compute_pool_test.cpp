// The process's compute threads: every slice runs once, in the caller's floating-point setting;
// no more threads compute at once than the budget, whoever hands out the work; jobs run clean
// and carry their errors; the rules start no thread once the pool is up.
#include "engine/compute_pool.h"

#include <gtest/gtest.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "base/real.h"
#include "engine/call_limits.h"
#include "engine/integrand_kernels.h"
#include "engine/integrand_rules.h"
#include "engine/node_sums.h"

namespace integrale {
namespace {

struct Counts {
  std::vector<std::atomic<int>> runs;
  explicit Counts(std::size_t slices) : runs(slices) {}
  static void Count(void* context, std::size_t slice) noexcept {
    static_cast<Counts*>(context)->runs[slice].fetch_add(1);
  }
};

TEST(ComputePool, RunsEverySliceOnce) {
  struct Case {
    unsigned threads;
    std::size_t slices;
  };
  for (const Case c : {Case{1, 1}, Case{1, 5}, Case{3, 1}, Case{3, 1000}, Case{4, 37}}) {
    ComputePool pool(c.threads);
    for (int repeat = 0; repeat < 20; ++repeat) {
      Counts counts(c.slices);
      pool.Run(c.slices, &Counts::Count, &counts);
      for (std::size_t i = 0; i < c.slices; ++i) {
        ASSERT_EQ(1, counts.runs[i].load())
            << c.threads << " threads, " << c.slices << " slices, slice " << i;
      }
    }
  }
}

// Short blocks that their caller mostly finishes alone: a pool thread woken for one often finds
// its slices gone, with no job queued either, and must go back to waiting.
TEST(ComputePool, ThreadsWokenForSlicesTheCallerTookWaitAgain) {
  ComputePool pool(3);
  for (int repeat = 0; repeat < 200000; ++repeat) {
    Counts counts(2);
    pool.Run(2, &Counts::Count, &counts);
    ASSERT_EQ(1, counts.runs[0].load()) << "repeat " << repeat;
    ASSERT_EQ(1, counts.runs[1].load()) << "repeat " << repeat;
  }
}

// Counts the threads inside a slice at once, each slice staying long enough to be overlapped.
struct Overlap {
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  static void Enter(void* context, std::size_t /*slice*/) noexcept {
    auto& overlap = *static_cast<Overlap*>(context);
    const int now = overlap.inside.fetch_add(1) + 1;
    int most = overlap.most.load();
    while (now > most && !overlap.most.compare_exchange_weak(most, now)) {
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    overlap.inside.fetch_sub(1);
  }
};

TEST(ComputePool, NeverComputesOnMoreThreadsThanItsBudget) {
  ComputePool pool(2);
  Overlap overlap;
  // Four jobs and this thread hand out blocks at once: still at most two inside.
  std::vector<std::future<void>> jobs;
  for (int i = 0; i < 4; ++i) {
    jobs.push_back(pool.Submit([&pool, &overlap] { pool.Run(50, &Overlap::Enter, &overlap); }));
  }
  pool.Run(50, &Overlap::Enter, &overlap);
  for (std::future<void>& job : jobs) {
    job.get();
  }
  EXPECT_LE(overlap.most.load(), 2);
  EXPECT_GE(overlap.most.load(), 1);
}

struct ControlWords {
  std::vector<std::uint16_t> seen;
  static void Note(void* context, std::size_t slice) noexcept {
    static_cast<ControlWords*>(context)->seen[slice] = X87ControlWord();
  }
};

TEST(ComputePool, SlicesRunInTheCallersFloatingPointSetting) {
  ComputePool pool(3);
  ResetFloatEnvironment();
  // Precision control 2: a 53-bit significand, which no thread has unless it takes the caller's.
  const std::uint16_t setting = 0x127F;
  SetX87ControlWord(setting);
  ControlWords words{std::vector<std::uint16_t>(64)};
  pool.Run(words.seen.size(), &ControlWords::Note, &words);
  ResetFloatEnvironment();
  for (const std::uint16_t word : words.seen) {
    EXPECT_EQ(setting, word);
  }
}

TEST(ComputePool, JobsRunCleanAndCarryWhatTheyThrow) {
  ComputePool pool(2);
  std::future<void> clean = pool.Submit([] {
    EXPECT_TRUE(FloatEnvironmentIsStandard());
    SetX87ControlWord(0x127F);  // left dirty: the next job must not see it
  });
  clean.get();
  std::future<void> next = pool.Submit([] { EXPECT_TRUE(FloatEnvironmentIsStandard()); });
  next.get();
  std::future<void> failing = pool.Submit([] { throw std::runtime_error("case failed"); });
  EXPECT_THROW(failing.get(), std::runtime_error);
}

std::thread RefusedThread(const std::function<void()>& /*serve*/) {
  throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

// A pool whose every thread the system refuses, as under a thread limit: each call still ends,
// its slices and its jobs done on the calling thread.
TEST(ComputePool, CompletesEveryCallWhenNoThreadStarts) {
  ComputePool pool(4, RefusedThread);
  EXPECT_EQ(0u, pool.StartThreads(4));
  Counts counts(100);
  pool.Run(counts.runs.size(), &Counts::Count, &counts);
  for (std::size_t i = 0; i < counts.runs.size(); ++i) {
    ASSERT_EQ(1, counts.runs[i].load()) << "slice " << i;
  }
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id ran_on;
  std::future<void> job = pool.Submit([&ran_on] {
    ran_on = std::this_thread::get_id();
    EXPECT_TRUE(FloatEnvironmentIsStandard());
  });
  ASSERT_EQ(std::future_status::ready, job.wait_for(std::chrono::seconds(0)));
  job.get();
  EXPECT_EQ(caller, ran_on);
  std::future<void> failing = pool.Submit([] { throw std::runtime_error("case failed"); });
  EXPECT_THROW(failing.get(), std::runtime_error);
}

// Threads start only when work waits for them, and never more than the budget.
TEST(ComputePool, StartsThreadsOnlyForWorkAndWithinItsBudget) {
  std::atomic<unsigned> started{0};
  const auto counting = [&started](std::function<void()> serve) {
    started.fetch_add(1);
    return std::thread(std::move(serve));
  };
  struct Case {
    unsigned budget;
    unsigned most_helpers;
    unsigned want_at_most;
  };
  for (const Case c : {Case{1, ComputePool::kAnyHelpers, 0}, Case{3, 0, 0}, Case{3, 1, 1},
                       Case{3, ComputePool::kAnyHelpers, 2}}) {
    started = 0;
    ComputePool pool(c.budget, counting);
    EXPECT_EQ(0u, started.load()) << "budget " << c.budget << ", before any work";
    Overlap overlap;
    pool.Run(20, &Overlap::Enter, &overlap, c.most_helpers);
    EXPECT_LE(started.load(), c.want_at_most) << "budget " << c.budget;
    EXPECT_LE(overlap.most.load(), static_cast<int>(c.want_at_most) + 1) << "budget " << c.budget;
  }
}

std::size_t ThreadsOfThisProcess() {
  std::size_t threads = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator("/proc/self/task")) {
    ++threads;
  }
  return threads;
}

// An integrand that costs enough at one node for f(a) and f(b), and for every run of nodes, to
// be shared among the cores, and that notes how many threads the process has while it runs.
struct ThreadCountingKernel {
  std::atomic<std::size_t>* most;
  template <class A>
  Real At(Real x) const {
    const std::size_t now = ThreadsOfThisProcess();
    std::size_t seen = most->load();
    while (now > seen && !most->compare_exchange_weak(seen, now)) {
    }
    return x;
  }
  std::uint64_t Cost() const { return std::uint64_t{1} << 20; }
};

// Whatever the budget and the machine's cores, the rules compute on the calling thread and the
// threads of their pool, never more of these than its budget: they start no thread of their own.
// The pool starts its threads as work waits for them, so how many it has started is not asked.
TEST(ComputePool, RulesStartNoThreadOfTheirOwn) {
  const auto no_effect = [] {};
  for (const unsigned budget : {1U, 2U, 8U, 64U}) {
    ComputePool pool(budget);
    // As many helpers as the call's limits allow, as by default.
    const NodeSchedule schedule{.helpers = HelpersOfCall(pool), .pool = &pool};
    const std::size_t before = ThreadsOfThisProcess();
    std::atomic<std::size_t> most{0};
    const ThreadCountingKernel kernel{&most};
    for (int call = 0; call < 3; ++call) {
      static_cast<void>(ClosedTrapezoidOf(0.0L, 1.0L, 8, kernel, no_effect, schedule));
      static_cast<void>(OpenMidpointOf(0.0L, 1.0L, 8, kernel, no_effect, schedule));
    }
    EXPECT_LE(most.load(), before + budget) << "budget " << budget;
  }
  ResetFloatEnvironment();
}

}  // namespace
}  // namespace integrale
