// The engine's figures, each beside the baseline it is judged against: the integer power against
// its plain loop and a bare chain of products; the rules on one thread against a bare loop of the
// same library calls; the rules on every core against the rules on one thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <variant>
#include <vector>

#include "engine/exact_rules.h"
#include "engine/integrand_choices.h"
#include "engine/integrand_kernels.h"
#include "engine/integrand_rules.h"
#include "engine/integrands.h"
#include "engine/power.h"
#include "engine/thread_budget.h"

namespace integrale {
namespace {

// The four calls that took seconds with the plain loop.
struct PowerCall {
  std::int32_t n;
  Real x;
};
constexpr PowerCall kPowerCalls[] = {
    {-2147483647 - 1, 1}, {2147483647, 0.5L}, {2147483647, -1}, {2147483647, 0.125L}};

void BM_PowerShortcut(benchmark::State& state) {
  const PowerCall call = kPowerCalls[state.range(0)];
  for (auto _ : state) {
    benchmark::DoNotOptimize(RaiseToInteger(call.n, call.x));
  }
}
BENCHMARK(BM_PowerShortcut)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_PowerPlainLoop(benchmark::State& state) {
  const PowerCall call = kPowerCalls[state.range(0)];
  for (auto _ : state) {
    benchmark::DoNotOptimize(RaiseToIntegerByLoop(call.n, call.x));
  }
}
BENCHMARK(BM_PowerPlainLoop)->Arg(0)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// A chain with no shortcut: 1.0000001 neither reaches a fixed point nor overflows.
constexpr std::int32_t kChainFactors = 1 << 24;
constexpr Real kChainFactor = 1.0000001L;

void BM_PowerChain(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(RaiseToInteger(kChainFactors, kChainFactor));
  }
  state.SetItemsProcessed(state.iterations() * kChainFactors);
}
BENCHMARK(BM_PowerChain)->Unit(benchmark::kMillisecond);

void BM_BareChain(benchmark::State& state) {
  for (auto _ : state) {
    Real x = kChainFactor;
    benchmark::DoNotOptimize(x);
    Real r = 1;
    for (std::int32_t i = 0; i < kChainFactors; ++i) {
      r = r * x;
    }
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * kChainFactors);
}
BENCHMARK(BM_BareChain)->Unit(benchmark::kMillisecond);

constexpr std::int32_t kSteps = 1'000'000;
constexpr std::int32_t kPowerExponent = 7;
constexpr std::int32_t kLongPowerExponent = 1000;

// The limits of each choice, where its integrand has no failing node.
struct Interval {
  Real a, b;
};
constexpr Interval kIntervals[] = {{0, 0}, {0, 2}, {1, 10}, {-1, 1}, {-1, 3}, {0, 1}};

// The evaluator of the Calculate command: its one store before the evaluations, then the kernel.
template <class Kernel>
Real RunBothRules(const Kernel& kernel, int choice, const NodeSchedule& schedule) {
  bool exponent_visible = true;
  const auto show_exponent = [&exponent_visible, choice] { exponent_visible = choice == 5; };
  const Interval i = kIntervals[choice];
  const Real closed = ClosedTrapezoidOf(i.a, i.b, kSteps, kernel, show_exponent, schedule);
  const Real open = OpenMidpointOf(i.a, i.b, kSteps, kernel, show_exponent, schedule);
  benchmark::DoNotOptimize(exponent_visible);
  return InterpolatedValue(closed, open);
}

// The choice's own kernel, from the table of choices.
template <class Call>
void WithKernelOf(int choice, std::int32_t exponent, Call call) {
  std::visit(call, ChoiceOf(choice).kernel(exponent));
}

// Arguments: the choice, and the exponent of choice 5.
void BM_RulesOneThread(benchmark::State& state) {
  const auto choice = static_cast<int>(state.range(0));
  WithKernelOf(choice, static_cast<std::int32_t>(state.range(1)), [&](const auto& kernel) {
    for (auto _ : state) {
      benchmark::DoNotOptimize(RunBothRules(kernel, choice, NodeSchedule{.helpers = 0}));
    }
  });
  state.SetItemsProcessed(state.iterations() * (2 * std::int64_t{kSteps} + 1));
}

void BM_RulesAllCores(benchmark::State& state) {
  const auto choice = static_cast<int>(state.range(0));
  WithKernelOf(choice, static_cast<std::int32_t>(state.range(1)), [&](const auto& kernel) {
    for (auto _ : state) {
      benchmark::DoNotOptimize(RunBothRules(kernel, choice, NodeSchedule{}));
    }
  });
  state.SetItemsProcessed(state.iterations() * (2 * std::int64_t{kSteps} + 1));
}

BENCHMARK(BM_RulesOneThread)
    ->ArgsProduct({{1, 2, 3, 4}, {0}})
    ->Args({5, kPowerExponent})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RulesOneThread)
    ->Args({5, kLongPowerExponent})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RulesAllCores)->ArgsProduct({{2, 3, 4}, {0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RulesAllCores)
    ->Args({5, kLongPowerExponent})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The same press with the nodes placed from their index: against the walk on one thread, and on
// every core against itself on one thread, the cheap integrands (the root, x^7) included.
template <class Kernel>
Real RunBothExactRules(const Kernel& kernel, int choice, const NodeSchedule& schedule) {
  const auto no_effect = [] {};
  const Interval i = kIntervals[choice];
  const Real closed = ExactClosedTrapezoidOf(i.a, i.b, kSteps, kernel, no_effect, schedule);
  const Real open = ExactOpenMidpointOf(i.a, i.b, kSteps, kernel, no_effect, schedule);
  return InterpolatedValue(closed, open);
}

void BM_ExactRulesOneThread(benchmark::State& state) {
  const auto choice = static_cast<int>(state.range(0));
  WithKernelOf(choice, static_cast<std::int32_t>(state.range(1)), [&](const auto& kernel) {
    for (auto _ : state) {
      benchmark::DoNotOptimize(RunBothExactRules(kernel, choice, NodeSchedule{.helpers = 0}));
    }
  });
  state.SetItemsProcessed(state.iterations() * (2 * std::int64_t{kSteps} + 1));
}

void BM_ExactRulesAllCores(benchmark::State& state) {
  const auto choice = static_cast<int>(state.range(0));
  WithKernelOf(choice, static_cast<std::int32_t>(state.range(1)), [&](const auto& kernel) {
    for (auto _ : state) {
      benchmark::DoNotOptimize(RunBothExactRules(kernel, choice, NodeSchedule{}));
    }
  });
  state.SetItemsProcessed(state.iterations() * (2 * std::int64_t{kSteps} + 1));
}

// The machine's own ceiling on every core: the one-thread press on every core at once, each
// apart, so that nothing is shared but the machine (its clock under load, units that cores
// share, virtual cores slower than others). Each thread presses again and again for a while;
// the presses of all of them in their time give the time of one press with every core at work
// apart. Against one thread alone, that bounds what any sharing of the nodes can give.
void BM_ExactRulesApartOnEveryCore(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kWhile = std::chrono::milliseconds(250);
  const auto choice = static_cast<int>(state.range(0));
  const unsigned cores = CoresOfThisProcess();
  WithKernelOf(choice, static_cast<std::int32_t>(state.range(1)), [&](const auto& kernel) {
    for (auto _ : state) {
      std::vector<double> presses_a_second(cores);
      std::vector<std::thread> threads;
      threads.reserve(cores);
      const Clock::time_point start = Clock::now();
      for (unsigned core = 0; core < cores; ++core) {
        threads.emplace_back([&, core] {
          int presses = 0;
          Clock::time_point now = start;
          while (now - start < kWhile) {
            benchmark::DoNotOptimize(RunBothExactRules(kernel, choice, NodeSchedule{.helpers = 0}));
            ++presses;
            now = Clock::now();
          }
          presses_a_second[core] = presses / std::chrono::duration<double>(now - start).count();
        });
      }
      for (std::thread& thread : threads) {
        thread.join();
      }
      double total = 0;
      for (const double rate : presses_a_second) {
        total += rate;
      }
      state.SetIterationTime(1 / total);
    }
  });
}

BENCHMARK(BM_ExactRulesOneThread)
    ->ArgsProduct({{1, 2, 3, 4}, {0}})
    ->Args({5, kPowerExponent})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactRulesAllCores)
    ->ArgsProduct({{1, 2, 3, 4}, {0}})
    ->Args({5, kPowerExponent})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactRulesApartOnEveryCore)
    ->Args({1, 0})
    ->Args({5, kPowerExponent})
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RulesAllCores)->Args({1, 0})->Args({5, kPowerExponent})->Unit(benchmark::kMillisecond);

// What a developer would write: the same library calls, no check, no chunks; the exponent, as
// the user types it, is not known to the compiler.
Real BareIntegrand(int choice, Real x, std::int32_t exponent) {
  switch (choice) {
    case 1:
      return std::sqrt(4 - x * x);
    case 2:
      return std::sin(x) / x;
    case 3:
      return std::exp(-x * x);
    case 4:
      return std::atan(x) / std::log(x * x + 2);
    default: {
      Real r = 1;
      for (std::int32_t k = 0; k < exponent; ++k) {
        r = r * x;
      }
      return r;
    }
  }
}

// The argument, for choice 5, is the exponent.
template <int kChoice>
void BM_BareRules(benchmark::State& state) {
  const Interval i = kIntervals[kChoice];
  auto exponent = static_cast<std::int32_t>(kChoice == 5 ? state.range(0) : 0);
  benchmark::DoNotOptimize(exponent);
  for (auto _ : state) {
    const Real h = (i.b - i.a) / kSteps;
    Real x = i.a;
    Real s = (BareIntegrand(kChoice, i.a, exponent) + BareIntegrand(kChoice, i.b, exponent)) * 0.5L;
    for (std::int32_t k = 1; k < kSteps; ++k) {
      x = x + h;
      s = s + BareIntegrand(kChoice, x, exponent);
    }
    const Real closed = h * s;
    x = i.a - h * 0.5L;
    s = 0;
    for (std::int32_t k = 0; k < kSteps; ++k) {
      x = x + h;
      s = s + BareIntegrand(kChoice, x, exponent);
    }
    benchmark::DoNotOptimize(InterpolatedValue(closed, h * s));
  }
  state.SetItemsProcessed(state.iterations() * (2 * std::int64_t{kSteps} + 1));
}
BENCHMARK_TEMPLATE(BM_BareRules, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_BareRules, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_BareRules, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_BareRules, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_BareRules, 5)->Arg(kPowerExponent)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_BareRules, 5)
    ->Arg(kLongPowerExponent)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace integrale
