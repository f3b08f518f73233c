// The same calculation for N, 2N, 4N, …, 2^K·N, and what the rows show about the rules: the
// error estimates that cost no evaluation, the observed orders, the Romberg value of Simpson's
// rule and the true errors against the true integral. Numbers only: the tools format them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/expression_integral.h"
#include "analysis/integrand_choices.h"
#include "base/real.h"
#include "commands/case_calculation.h"

namespace integrale {

struct ConvergenceRow {
  std::int32_t steps = 0;
  CaseOutcome outcome;
  // From T and M of this row, when both are known: T − I ≈ −2(M − I) for a smooth integrand,
  // so T − I ≈ 2(T − M)/3 and M − I ≈ −(T − M)/3.
  std::optional<Real> closed_estimate;
  std::optional<Real> open_estimate;
  // log2 of the ratio of successive differences of one rule over rows k−2, k−1, k, when the
  // three rows succeeded and the ratio is finite and positive.
  std::optional<Real> closed_order;
  std::optional<Real> open_order;
  std::optional<Real> interpolated_order;
  // (16·S(N) − S(N/2))/15 and the estimate of S's error (S(N/2) − S(N))/15, when this row and
  // the one before succeeded.
  std::optional<Real> romberg;
  std::optional<Real> interpolated_estimate;
  // Q − I for each rule, when the row succeeded and the true value is known.
  std::optional<Real> closed_error;
  std::optional<Real> open_error;
  std::optional<Real> interpolated_error;
};

struct ConvergenceTable {
  CaseValues values;  // the case of the first row
  std::vector<ConvergenceRow> rows;
  TrueValue true_value;
  // Set when 2^k·N left the 32 bits of N before the last row: the table stops there.
  bool cut_short = false;
  // Set when the caller's stop request (engine/call_limits.h) ended the table: the rows are
  // those computed before it, the true value NotAvailable with the reason Stopped if it was
  // still being computed.
  bool stopped = false;
};

// Called before each row after the first, with its number from 0, the number of rows and its N.
using ConvergenceProgress = std::function<void(int row, int rows, std::int32_t steps)>;

// Called after each row is added and its figures filled, with the table so far: a row's figures
// need only the rows before it, so a caller can show the row at once.
using ConvergenceRowDone = std::function<void(const ConvergenceTable& table)>;

// Runs 1 + doublings rows from values.steps, after the true value within its limits. A failing
// row fails alone. The figures of a row are computed in Real without traps; the floating-point
// flags are left clear. A stop request ends the table, marked stopped, instead of throwing.
ConvergenceTable RunConvergence(const CaseValues& values, int doublings,
                                const ConvergenceProgress& progress = nullptr,
                                const TruthLimits& truth = {},
                                const ConvergenceRowDone& row_done = nullptr);

// The error of each rule that a convergence plot shows: actual where the true value is known,
// estimated otherwise (the row's estimates, for S the Romberg difference).
struct RuleErrors {
  std::optional<Real> closed;
  std::optional<Real> open;
  std::optional<Real> interpolated;
  bool actual = false;
};
RuleErrors ErrorsOfRow(const ConvergenceTable& table, std::size_t row);

}  // namespace integrale
