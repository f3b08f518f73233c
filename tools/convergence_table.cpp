#include "tools/convergence_table.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "engine/quadrature.h"
#include "numtext/number_text.h"

namespace integrale {

namespace {

// The exponent was read by the first calculation, so its text is an integer (or empty, "0").
std::int32_t ExponentOf(const CaseInput& input) {
  return input.exponent.empty() ? 0 : ParseIntegerText(input.exponent);
}

TableRow RowOf(std::int32_t steps, CaseAnswer answer) {
  TableRow row;
  row.steps = steps;
  row.answer = std::move(answer);
  if (row.answer.ok) {
    row.closed = row.answer.values.ClosedResult;
    row.open = row.answer.values.OpenResult;
    row.interpolated = InterpolatedValue(row.closed, row.open);
  }
  return row;
}

TableRow RunRow(CaseInput input, std::int32_t steps) {
  input.steps = FormatIntegerText(steps);
  return RowOf(steps, RunCase(std::move(input)));
}

}  // namespace

TableOutcome RunConvergenceTable(const CaseInput& input, int doublings,
                                 const TableProgress& progress) {
  const int rows = doublings + 1;
  CaseAnswer first = RunCase(input);
  if (first.input_error) {
    return {std::nullopt, first.error};
  }
  // Steps 1 to 5 passed: N, the choice and the limits are known, whatever the rules did.
  const CalculatorValues values = first.values;
  ConvergenceTable table;
  table.exponent = ExponentOf(input);
  table.exact = ExactIntegralOf(values.FunctionChoice, table.exponent, values.LowerBound,
                                values.UpperBound);
  std::int64_t steps = values.StepCount;
  table.rows.push_back(RowOf(values.StepCount, std::move(first)));
  for (int k = 1; k < rows; ++k) {
    steps *= 2;
    if (steps > std::numeric_limits<std::int32_t>::max() ||
        steps < std::numeric_limits<std::int32_t>::min()) {
      table.cut_short = true;
      break;
    }
    if (progress) {
      progress(k, rows, static_cast<std::int32_t>(steps));
    }
    table.rows.push_back(RunRow(input, static_cast<std::int32_t>(steps)));
  }
  return {std::move(table), ""};
}

RuleErrors ErrorsOfRow(const ConvergenceTable& table, std::size_t k) {
  const TableRow& row = table.rows[k];
  RuleErrors errors;
  if (!row.answer.ok) {
    return errors;
  }
  if (table.exact.kind == ExactKind::Value) {
    errors.actual = true;
    errors.closed = row.closed - table.exact.value;
    errors.open = row.open - table.exact.value;
    errors.interpolated = row.interpolated - table.exact.value;
    return errors;
  }
  const Real spread = row.closed - row.open;
  errors.closed = 2 * spread / 3;
  errors.open = -spread / 3;
  if (k >= 1 && table.rows[k - 1].answer.ok) {
    errors.interpolated = (table.rows[k - 1].interpolated - row.interpolated) / 15;
  }
  return errors;
}

}  // namespace integrale
