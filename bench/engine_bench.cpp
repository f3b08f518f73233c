// Cost of one calculation's rules per node, for each integrand, and of the plain power loop.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/integrands.h"
#include "engine/quadrature.h"

namespace integrale {
namespace {

template <class F>
void BM_Rules(benchmark::State& state, F f, Real a, Real b) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    const Real closed = ClosedTrapezoid(a, b, n, f);
    const Real open = OpenMidpoint(a, b, n, f);
    benchmark::DoNotOptimize(InterpolatedValue(closed, open));
  }
  state.SetItemsProcessed(state.iterations() * (2 * std::int64_t{n} + 1));
}

BENCHMARK_CAPTURE(
    BM_Rules, Root, [](Real x) { return IntegrandRoot(x); }, 0.0L, 2.0L)
    ->Arg(1 << 16);
BENCHMARK_CAPTURE(
    BM_Rules, Sinc, [](Real x) { return IntegrandSinc(x); }, 1.0L, 10.0L)
    ->Arg(1 << 16);
BENCHMARK_CAPTURE(
    BM_Rules, Gauss, [](Real x) { return IntegrandGauss(x); }, -1.0L, 1.0L)
    ->Arg(1 << 16);
BENCHMARK_CAPTURE(
    BM_Rules, AtanLog, [](Real x) { return IntegrandAtanLog(x); }, -1.0L, 3.0L)
    ->Arg(1 << 16);
BENCHMARK_CAPTURE(
    BM_Rules, PowerOf7, [](Real x) { return IntegrandPower(x, 7); }, 0.0L, 1.0L)
    ->Arg(1 << 16);

void BM_RaiseToInteger(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(RaiseToInteger(n, 1.0000001L));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RaiseToInteger)->Arg(1 << 20);

}  // namespace
}  // namespace integrale
