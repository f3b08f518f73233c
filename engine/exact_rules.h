// The two composite rules with nodes placed from their index instead of walked: node i of the
// closed rule is a + i·(b − a)/N, of the open rule a + (i − ½)·(b − a)/N, each within 1.28 ulps
// of max(|a|, |b|) of its exact place at every N (engine/exact_nodes.h), and their values summed
// in fixed blocks with compensation (engine/exact_sums.h): the result, h·Σ with h = (b − a)/N as
// the walk has it, is the same bit for bit on any number of threads, and the first failing node
// in index order gives the error. before_evaluating is done once, before the first evaluation.
#pragma once

#include <cstdint>

#include "base/checked.h"
#include "base/real.h"
#include "engine/exact_nodes.h"
#include "engine/exact_sums.h"
#include "engine/integrand_rules.h"
#include "engine/node_sums.h"
#include "engine/quadrature.h"

namespace integrale {

// T = h·(½f(a) + f(x_1) + … + f(x_(N−1)) + ½f(b)), the nodes a, x_1, …, b in index order. N ≤ 0
// is the walk's (ClosedTrapezoidOf): the step's error at N = 0, f(a) and f(b) alone below.
template <class Kernel, class Effect>
Real ExactClosedTrapezoidOf(Real a, Real b, std::int32_t n, const Kernel& f,
                            Effect before_evaluating, const NodeSchedule& schedule = {}) {
  if (n <= 0) {
    return ClosedTrapezoidOf(a, b, n, f, before_evaluating, schedule);
  }
  const Real h = detail::StepWidth(a, b, n);
  before_evaluating();
  const auto parts = static_cast<std::uint64_t>(n);
  const IndexedNodes nodes{NodeLine(a, b, parts), parts, 0, 1, parts + 1};
  return Mul(h, SumIndexedNodes(nodes, f, schedule));
}

// M = h·(f(x_1) + … + f(x_N)), x_i = a + (2i − 1)·(b − a)/(2N): the odd nodes of 2N parts.
// N ≤ 0 is the walk's (OpenMidpointOf): the step's error at N = 0, h·0 below.
template <class Kernel, class Effect>
Real ExactOpenMidpointOf(Real a, Real b, std::int32_t n, const Kernel& f, Effect before_evaluating,
                         const NodeSchedule& schedule = {}) {
  if (n <= 0) {
    return OpenMidpointOf(a, b, n, f, before_evaluating, schedule);
  }
  const Real h = detail::StepWidth(a, b, n);
  before_evaluating();
  const std::uint64_t parts = 2 * static_cast<std::uint64_t>(n);
  const IndexedNodes nodes{NodeLine(a, b, parts), parts, 1, 2, static_cast<std::uint64_t>(n)};
  return Mul(h, SumIndexedNodes(nodes, f, schedule));
}

// How a rule places its nodes: the window's walk, x ← x + h from a, every step rounded, or from
// each node's index, as above.
enum class NodePlacement : std::uint8_t { kWalk, kExact };

template <class Kernel, class Effect>
Real ClosedRuleOf(NodePlacement nodes, Real a, Real b, std::int32_t n, const Kernel& f,
                  Effect before_evaluating, const NodeSchedule& schedule = {}) {
  return nodes == NodePlacement::kExact
             ? ExactClosedTrapezoidOf(a, b, n, f, before_evaluating, schedule)
             : ClosedTrapezoidOf(a, b, n, f, before_evaluating, schedule);
}

template <class Kernel, class Effect>
Real OpenRuleOf(NodePlacement nodes, Real a, Real b, std::int32_t n, const Kernel& f,
                Effect before_evaluating, const NodeSchedule& schedule = {}) {
  return nodes == NodePlacement::kExact
             ? ExactOpenMidpointOf(a, b, n, f, before_evaluating, schedule)
             : OpenMidpointOf(a, b, n, f, before_evaluating, schedule);
}

}  // namespace integrale
