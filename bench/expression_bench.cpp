// The five integrands written as expressions against their built-in kernels, through the same
// rules, N = 10^6, on one thread and on every core: the price of the interpreted program.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <variant>

#include "analysis/integrand_choices.h"
#include "engine/expression_kernel.h"
#include "engine/integrand_rules.h"
#include "engine/quadrature.h"
#include "expression/compile_expression.h"

namespace integrale {
namespace {

constexpr std::int32_t kNodes = 1'000'000;

struct Choice {
  const char* expression;
  Real a, b;  // limits without a failing node
};
constexpr Choice kChoices[] = {
    {"", 0, 0},           {"sqrt(4-x*x)", 0, 2},        {"sin(x)/x", 1, 10},
    {"exp(-x^2)", -1, 1}, {"atan(x)/ln(2+x*x)", -1, 3}, {"x^7", 0, 1}};

template <class Kernel>
Real BothRules(const Kernel& kernel, const Choice& c, const NodeSchedule& schedule) {
  const Real closed = ClosedTrapezoidOf(
      c.a, c.b, kNodes, kernel, [] {}, schedule);
  const Real open = OpenMidpointOf(
      c.a, c.b, kNodes, kernel, [] {}, schedule);
  return InterpolatedValue(closed, open);
}

// Arguments: the choice (5 is x^7); 0 for one thread, 1 for every core; 0 for the built-in
// kernel, 1 for the expression.
void BM_ExpressionAgainstKernel(benchmark::State& state) {
  const Choice& c = kChoices[state.range(0)];
  const NodeSchedule schedule = state.range(1) == 0 ? NodeSchedule{.helpers = 0} : NodeSchedule{};
  const auto run = [&](const auto& kernel) {
    for (auto _ : state) {
      benchmark::DoNotOptimize(BothRules(kernel, c, schedule));
    }
  };
  if (state.range(2) == 0) {
    std::visit(run, ChoiceOf(static_cast<std::int32_t>(state.range(0))).kernel(7));
  } else {
    const ExpressionProgram program = CompileExpression(c.expression);
    run(ExpressionKernel{&program});
  }
  state.SetItemsProcessed(state.iterations() * (2 * std::int64_t{kNodes} + 1));
}
BENCHMARK(BM_ExpressionAgainstKernel)
    ->ArgsProduct({{1, 2, 3, 4, 5}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace integrale
