// --tabella: the same calculation for N, 2N, 4N, …, 2^K·N, and what the rows show about the
// rules: the error estimates that cost no evaluation, the observed orders, the Romberg value of
// Simpson's rule and, where the integral has a closed form, the true errors.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/real.h"
#include "tools/case_answer.h"
#include "tools/exact_integral.h"

namespace integrale {

struct TableRow {
  std::int32_t steps = 0;
  CaseAnswer answer;  // the window's texts, or its error
  Real closed = 0;    // T, M and S as values, when the answer is ok
  Real open = 0;
  Real interpolated = 0;
};

struct ConvergenceTable {
  std::vector<TableRow> rows;
  ExactIntegral exact;
  std::int32_t exponent = 0;  // n as the first calculation read it
  // Set when 2^k·N left the 32 bits of N before the last row: the table stops there.
  bool cut_short = false;
};

// Called before each row, with its number from 0, the number of rows and its N.
using TableProgress = std::function<void(int row, int rows, std::int32_t steps)>;

// Runs the rows. A text that is not a number fails every row alike: the first answer's error
// is returned instead of a table. A failing integrand or rule fails its row only.
struct TableOutcome {
  std::optional<ConvergenceTable> table;
  std::string input_error;  // the error box's text when there is no table
};
TableOutcome RunConvergenceTable(const CaseInput& input, int doublings,
                                 const TableProgress& progress);

// The error of each rule that a convergence plot shows: actual where the true value is known,
// estimated otherwise (2(T − M)/3, −(T − M)/3, and for S the Romberg difference
// (S(N/2) − S(N))/15, which needs the row before).
struct RuleErrors {
  std::optional<Real> closed;
  std::optional<Real> open;
  std::optional<Real> interpolated;
  bool actual = false;
};
RuleErrors ErrorsOfRow(const ConvergenceTable& table, std::size_t row);

}  // namespace integrale
