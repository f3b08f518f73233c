// The accuracy of the rules with nodes from their index at large N, for docs/performance.md: how
// many units of the last bit T, M and S lie from the same discrete rules at the exact nodes over
// the same 80-bit limits (MPFR), for each of the five at N = 10^6 and 10^7. A probe, not a test:
// its goal is 4 units, and it takes a minute, one case a thread.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "analysis/discrete_rule.h"
#include "base/real.h"
#include "engine/exact_rules.h"
#include "engine/integrand_choices.h"
#include "engine/quadrature.h"

namespace {

using namespace integrale;

struct Probe {
  std::int32_t choice;
  std::int32_t exponent;
  Real a, b;
  std::int32_t n;
  DiscreteRuleUlps ulps;
};

void Run(Probe& probe) {
  ResetFloatEnvironment();
  const auto no_effect = [] {};
  std::visit(
      [&](const auto& kernel) {
        const Real t = ExactClosedTrapezoidOf(probe.a, probe.b, probe.n, kernel, no_effect);
        const Real m = ExactOpenMidpointOf(probe.a, probe.b, probe.n, kernel, no_effect);
        // 128 bits keep the error of 10^7 additions near 2^−104 of the sum, far below a unit.
        probe.ulps = UlpsFromDiscreteRules(probe.choice, probe.exponent, probe.a, probe.b, probe.n,
                                           t, m, InterpolatedValue(t, m), 128);
      },
      ChoiceOf(probe.choice).kernel(probe.exponent));
}

}  // namespace

int main() {
  struct Interval {
    std::int32_t choice, exponent;
    Real a, b;
  };
  // Limits where each integrand is positive and smooth, so that units of the result tell.
  const Interval intervals[] = {
      {1, 0, 0, 2}, {2, 0, 1, 10}, {3, 0, -1, 1}, {4, 0, 0.5L, 3}, {5, 7, 0.5L, 1}};
  std::vector<Probe> probes;
  for (const std::int32_t n : {1'000'000, 10'000'000}) {
    for (const Interval& i : intervals) {
      probes.push_back({i.choice, i.exponent, i.a, i.b, n, {}});
    }
  }
  std::vector<std::thread> threads;
  threads.reserve(probes.size());
  for (Probe& probe : probes) {
    threads.emplace_back([&probe] { Run(probe); });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  std::printf(
      "\n## Accuracy of the rules with nodes from their index\n\n"
      "Units of the last bit from the same discrete rules at the exact nodes over the same "
      "80-bit limits (MPFR, 128 bits); the goal is 4.\n\n"
      "| Integrand | [a, b] | N | T | M | S | Worst within 4 |\n|---|---|---|---|---|---|---|\n");
  for (const Probe& p : probes) {
    const double worst = std::max({p.ulps.closed, p.ulps.open, p.ulps.interpolated});
    std::printf("| %s | [%.3Lg, %.3Lg] | %d | %.2f | %.2f | %.2f | %s |\n",
                IntegrandName(p.choice, p.exponent).c_str(), p.a, p.b, p.n, p.ulps.closed,
                p.ulps.open, p.ulps.interpolated, worst <= 4 ? "yes" : "**no**");
  }
  return 0;
}
