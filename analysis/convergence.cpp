/*
 * Runs one case at N, 2N, 4N and so on, and derives from the rows what they tell about the
 * accuracy of the rules. RunConvergence gets the true integral first, since the figures of each
 * row may compare against it, then hands the table to RunRows. That loop calculates a row, appends
 * it and lets FillFigures read it with up to two rows before it. The table is the shared state, so
 * rows have to be added in order. A stop request unwinds to RunConvergence, which keeps the rows
 * already added.
 */
#include "analysis/convergence.h"

#include <cmath>
#include <limits>
#include <utility>

#include "analysis/integrand_truth.h"
#include "engine/stop_request.h"

namespace integrale {

namespace {

// Turns an infinity or NaN into an absent figure, so that overflow in a formula leaves a gap in
// the table.
std::optional<Real> IfFinite(Real x) {
  return std::isfinite(x) ? std::optional<Real>(x) : std::nullopt;
}

// log2 of (q1 − q0)/(q2 − q1): the order p of a rule whose error shrinks as h^p.
std::optional<Real> ObservedOrder(Real q0, Real q1, Real q2) {
  // For values 1, 1.4 and 1.5 the ratio is 0.4/0.1 = 4 and the order 2. Equal q1 and q2 give an
  // infinity or NaN here, which the check below turns into no order.
  const Real ratio = (q1 - q0) / (q2 - q1);
  if (!std::isfinite(ratio) || ratio <= 0) {
    return std::nullopt;
  }
  return std::log2(ratio);
}

// Both ends are included, so callers test k before subtracting from it: the indices are unsigned.
bool RowsOk(const std::vector<ConvergenceRow>& rows, std::size_t first, std::size_t last) {
  for (std::size_t i = first; i <= last; ++i) {
    if (!rows[i].outcome.Ok()) {
      return false;
    }
  }
  return true;
}

// The figures of row k from its outcome, those of the rows before and the true value.
void FillFigures(std::vector<ConvergenceRow>& rows, std::size_t k, const TrueValue& truth) {
  ConvergenceRow& row = rows[k];
  if (!row.outcome.Ok()) {
    return;
  }
  const Real t = *row.outcome.closed;
  const Real m = *row.outcome.open;
  const Real s = *row.outcome.interpolated;
  const Real spread = t - m;
  // With T = 3.2 and M = 2.9 the spread is 0.3 and the estimates are 0.2 and −0.1: both point to I
  // = 3.0.
  row.closed_estimate = IfFinite(2 * spread / 3);
  row.open_estimate = IfFinite(-spread / 3);
  if (k >= 1 && RowsOk(rows, k - 1, k)) {
    const Real s1 = *rows[k - 1].outcome.interpolated;
    // Doubling N divides Simpson's error by about 16 for a smooth integrand: S(N/2) = 1.16 and
    // S(N) = 1.01 give a Romberg value of 1 and an estimate of 0.01.
    row.romberg = IfFinite((16 * s - s1) / 15);
    row.interpolated_estimate = IfFinite((s1 - s) / 15);
  }
  if (k >= 2 && RowsOk(rows, k - 2, k)) {
    const CaseOutcome& r0 = rows[k - 2].outcome;
    const CaseOutcome& r1 = rows[k - 1].outcome;
    row.closed_order = ObservedOrder(*r0.closed, *r1.closed, t);
    row.open_order = ObservedOrder(*r0.open, *r1.open, m);
    row.interpolated_order = ObservedOrder(*r0.interpolated, *r1.interpolated, s);
  }
  if (truth.kind == TrueValueKind::Value) {
    row.closed_error = IfFinite(t - truth.value);
    row.open_error = IfFinite(m - truth.value);
    row.interpolated_error = IfFinite(s - truth.value);
  }
}

// The rows of the table, after its true value; a row whose calculation is stopped is not added.
void RunRows(ConvergenceTable& table, int doublings, const ConvergenceProgress& progress,
             const ConvergenceRowDone& row_done) {
  const int rows = doublings + 1;
  // Held in 64 bits so that the doubling can pass the 32-bit range and be noticed: from N = 2^30
  // the second row would need 2^31, so the table ends after one.
  std::int64_t steps = table.values.steps;
  for (int k = 0; k < rows; ++k) {
    if (steps > std::numeric_limits<std::int32_t>::max() ||
        steps < std::numeric_limits<std::int32_t>::min()) {
      table.cut_short = true;
      break;
    }
    if (k > 0 && progress) {
      progress(k, rows, static_cast<std::int32_t>(steps));
    }
    CaseValues row_values = table.values;
    row_values.steps = static_cast<std::int32_t>(steps);
    // Calculated before the row is appended, so that a stop thrown from here leaves no empty row
    // behind.
    CaseOutcome outcome = CalculateCase(row_values);
    ConvergenceRow& row = table.rows.emplace_back();
    row.steps = row_values.steps;
    row.outcome = std::move(outcome);
    FillFigures(table.rows, table.rows.size() - 1, table.true_value);
    if (row_done) {
      row_done(table);
    }
    steps *= 2;
  }
}

}  // namespace

ConvergenceTable RunConvergence(const CaseValues& values, int doublings,
                                const ConvergenceProgress& progress, const TruthLimits& truth,
                                const ConvergenceRowDone& row_done) {
  ConvergenceTable table;
  table.values = values;
  // Stands if the stop comes during TrueIntegral, because the assignment below then never happens.
  table.true_value = {TrueValueKind::NotAvailable, 0, TrueValueReason::Stopped};
  try {
    table.true_value = TrueIntegral(values.integrand, values.a, values.b, truth);
    RunRows(table, doublings, progress, row_done);
  } catch (const Stopped&) {
    table.stopped = true;
    ResetFloatEnvironment();
  }
  ClearFloatFlags();
  return table;
}

// A failed row yields no errors and leaves actual false. The index must be that of an existing
// row.
RuleErrors ErrorsOfRow(const ConvergenceTable& table, std::size_t k) {
  const ConvergenceRow& row = table.rows[k];
  RuleErrors errors;
  if (!row.outcome.Ok()) {
    return errors;
  }
  if (table.true_value.kind == TrueValueKind::Value) {
    // Actual errors and estimates are not mixed within a row: an actual error that was not finite
    // stays absent.
    errors.actual = true;
    errors.closed = row.closed_error;
    errors.open = row.open_error;
    errors.interpolated = row.interpolated_error;
    return errors;
  }
  errors.closed = row.closed_estimate;
  errors.open = row.open_estimate;
  errors.interpolated = row.interpolated_estimate;
  return errors;
}

}  // namespace integrale
