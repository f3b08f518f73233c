#include "analysis/rule_nodes.h"

#include "base/errors.h"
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

}  // namespace

RuleNodes NodesOfRules(const CaseValues& values) {
  RuleNodes nodes;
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
