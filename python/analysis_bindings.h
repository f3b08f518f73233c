// The true value, the failing node and the convergence table of a case, on numbers, for the
// Python module: the numeric library's answers in columns the module hands to NumPy.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/calculation.h"
#include "base/real.h"

namespace integrale {

// The true integral, and whether there is one: "value", "none", "divergent" or "out of range".
struct ExactAnswer {
  std::string kind;
  Real value = 0;
};
ExactAnswer ExactAnswerOf(const CaseValues& values);

// The node at which the calculation failed in an evaluation of the integrand, with the error's
// class and box text; none when it succeeds or fails in the rules' own arithmetic.
struct NodeAnswer {
  Real x = 0;
  std::string error_class;
  std::string error;
};
std::optional<NodeAnswer> FailingNodeOf(const CaseValues& values);

// The table's rows as columns: NaN where a row has no such figure, "" where it has no error.
struct TableColumns {
  std::vector<std::int32_t> steps;
  std::vector<std::vector<Real>> figures;  // in the order of kTableFigures
  std::vector<std::string> error_class;
  std::vector<std::string> error;
  ExactAnswer exact;
  bool cut_short = false;
};
inline constexpr const char* kTableFigures[] = {
    "trapezoid",         "midpoint",         "simpson",         "trapezoid_estimate",
    "midpoint_estimate", "simpson_estimate", "trapezoid_order", "midpoint_order",
    "simpson_order",     "romberg",          "trapezoid_error", "midpoint_error",
    "simpson_error"};
TableColumns TableColumnsOf(const CaseValues& values, int doublings);

}  // namespace integrale
