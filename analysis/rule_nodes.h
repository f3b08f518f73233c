// The nodes of the two rules, as the engine's rules walk them, with the integrand's value at
// each: what a picture of the calculation draws, with nothing derived again beside the engine.
#pragma once

#include <optional>
#include <vector>

#include "base/real.h"
#include "commands/case_calculation.h"

namespace integrale {

struct RuleNode {
  Real x = 0;
  std::optional<Real> y;  // none where the integrand fails at x
};

struct RuleNodes {
  std::vector<RuleNode> closed;  // a, the interior nodes, b
  std::vector<RuleNode> open;    // the midpoints
};

// The abscissae of both rules from a towards b, walked by the engine's own rules (x ← x + h from
// a, and from a − h/2), or placed from their index where the case says so, each with the checked
// integrand's value there. The walk goes on past a
// node where the integrand fails, so that every node can be drawn; nothing of it is left when
// the step h itself fails (N = 0, b − a beyond the range). One evaluation per node, as the
// calculation costs: a caller draws them for a few hundred steps. Leaves the floating-point
// environment standard.
RuleNodes NodesOfRules(const CaseValues& values);

}  // namespace integrale
