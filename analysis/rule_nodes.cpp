#include "analysis/rule_nodes.h"

#include <cstdint>

#include "base/errors.h"
#include "engine/exact_nodes.h"
#include "engine/exact_rules.h"
#include "engine/quadrature.h"

namespace integrale {

namespace {

std::optional<Real> ValueAt(const CaseValues& values, Real x) {
  try {
    return values.integrand.At(x);
  } catch (const Exception&) {
    return std::nullopt;
  }
}

// The nodes one rule visits, in its order. Its evaluator hands the rule 0 instead of f(x), so
// that no sum of the rule can overflow and stop the walk before its last node.
template <class Rule>
std::vector<RuleNode> Walk(const CaseValues& values, Rule rule) {
  std::vector<RuleNode> nodes;
  const auto note = [&](Real x) {
    nodes.push_back({x, ValueAt(values, x)});
    return 0.0L;
  };
  try {
    static_cast<void>(rule(values.a, values.b, values.steps, note));
  } catch (const Exception&) {
    nodes.clear();
  }
  return nodes;
}

// The nodes from their index (engine/exact_nodes.h): node j of K parts for j = first, first +
// step, …, count of them. Nothing where the step h itself fails, as for the walk.
std::vector<RuleNode> Placed(const CaseValues& values, std::uint64_t parts, std::uint64_t first,
                             std::uint64_t step, std::uint64_t count) {
  std::vector<RuleNode> nodes;
  try {
    static_cast<void>(detail::StepWidth(values.a, values.b, values.steps));
  } catch (const Exception&) {
    return nodes;
  }
  const NodeLine line(values.a, values.b, parts);
  for (std::uint64_t i = 0; i < count; ++i) {
    const Real x = line.At(first + i * step);
    nodes.push_back({x, ValueAt(values, x)});
  }
  return nodes;
}

}  // namespace

RuleNodes NodesOfRules(const CaseValues& values) {
  RuleNodes nodes;
  // Below one step the rules walk whatever the placement.
  if (values.nodes == NodePlacement::kExact && values.steps >= 1) {
    const auto n = static_cast<std::uint64_t>(values.steps);
    nodes.closed = Placed(values, n, 0, 1, n + 1);
    nodes.open = Placed(values, 2 * n, 1, 2, n);
    ResetFloatEnvironment();
    return nodes;
  }
  nodes.closed = Walk(values, [](Real a, Real b, std::int32_t n, const auto& f) {
    return ClosedTrapezoid(a, b, n, f);
  });
  // The closed rule visits b second, right after a: it goes last, where it lies.
  if (nodes.closed.size() >= 2) {
    const RuleNode b = nodes.closed[1];
    nodes.closed.erase(nodes.closed.begin() + 1);
    nodes.closed.push_back(b);
  }
  nodes.open = Walk(values, [](Real a, Real b, std::int32_t n, const auto& f) {
    return OpenMidpoint(a, b, n, f);
  });
  // The integrand's failures were met on purpose.
  ResetFloatEnvironment();
  return nodes;
}

}  // namespace integrale
