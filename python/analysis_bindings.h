// The true value, the failing node and the convergence table of a case, on numbers, for the
// Python module: the numeric library's answers in columns the module hands to NumPy.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/calculation.h"
#include "analysis/convergence.h"
#include "base/real.h"

namespace integrale {

// The node at which the calculation failed in an evaluation of the integrand, with the error's
// class and box text; none when it succeeds or fails in the rules' own arithmetic.
struct NodeAnswer {
  Real x = 0;
  std::string error_class;
  std::string error;
};
std::optional<NodeAnswer> FailingNodeOf(const CaseValues& values);

// The table's rows as columns, in the order of kTableColumns (analysis/table_columns.h): reals
// holds each column of Real figures (the true value's included), NaN where a row has none, and
// is empty at the columns of the other kinds; error_class and error are "" in a row that was
// computed.
struct TableColumns {
  std::vector<std::int32_t> steps;
  std::vector<std::vector<Real>> reals;
  std::vector<std::string> error_class;
  std::vector<std::string> error;
  TrueValueKind exact_kind = TrueValueKind::None;
  bool cut_short = false;
};
TableColumns TableColumnsOf(const CaseValues& values, int doublings);

}  // namespace integrale
