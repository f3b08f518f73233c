// The true value and the failing node of a case, on numbers, for the Python module.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/real.h"

namespace integrale {

// The true integral, and whether there is one: "value", "none", "divergent" or "out of range".
struct ExactAnswer {
  std::string kind;
  Real value = 0;
};
ExactAnswer ExactAnswerOf(std::int32_t choice, std::int32_t exponent, Real a, Real b);

// The node at which the integrand fails, with the error's class and box text; none when the
// calculation does not fail at a node.
struct NodeAnswer {
  Real x = 0;
  std::string error_class;
  std::string error;
};
std::optional<NodeAnswer> FailingNodeOf(std::int32_t choice, std::int32_t exponent, Real a, Real b,
                                        std::int32_t steps);

}  // namespace integrale
