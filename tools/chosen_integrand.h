// The integrand that a choice selects, for the pictures: the curve, the heights of the
// trapezoids and rectangles, and the search for the node at which a calculation failed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/real.h"

namespace integrale {

// The selected function of the window at x, throwing as the engine does.
Real ChosenIntegrand(std::int32_t choice, std::int32_t exponent, Real x);

// The function as the window's list names it: "Exp(-x^2)", "x^3".
std::string ChosenIntegrandName(std::int32_t choice, std::int32_t exponent);

// The first node, in the order the rules visit them (a, b, the closed rule's interior nodes,
// then the open rule's midpoints, each reached by repeated addition of h), at which the
// integrand fails; none when the calculation failed elsewhere (N = 0, an overflowing sum).
struct FailingNode {
  Real x = 0;
  std::string error;  // the error box's text
};
std::optional<FailingNode> FindFailingNode(std::int32_t choice, std::int32_t exponent, Real a,
                                           Real b, std::int32_t steps);

}  // namespace integrale
