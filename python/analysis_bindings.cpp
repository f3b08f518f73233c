/*
 * Reshapes the numeric library's results into plain fields and column vectors. One path runs a
 * single calculation and answers only for an error that has a node. The other runs the convergence
 * table and walks its rows once, adding an entry per row to the steps, to both error columns and
 * to each column of reals, so the filled columns stay equally long and share one row index.
 */
#include "python/analysis_bindings.h"

#include <limits>

#include "analysis/table_columns.h"
#include "commands/error_box_text.h"

namespace integrale {

std::optional<NodeAnswer> FailingNodeOf(const CaseValues& values) {
  const CalculationOutcome outcome = RunCalculation(values);
  if (!outcome.error || !outcome.failing_node) {
    return std::nullopt;
  }
  return NodeAnswer{*outcome.failing_node, outcome.error->class_name,
                    ErrorBoxText(outcome.error->message)};
}

namespace {

// The Real of a column in one row: NaN where the table has none.
Real RealOf(const TableColumn& column, const ConvergenceTable& table, const ConvergenceRow& row) {
  constexpr Real none = std::numeric_limits<Real>::quiet_NaN();
  // The true value belongs to the whole table, so it is repeated in every row, failing ones
  // included.
  if (column.kind == ColumnKind::TrueValue) {
    return table.true_value.kind == TrueValueKind::Value ? table.true_value.value : none;
  }
  // A failing row keeps no figure, not even the rules that ran before the error.
  const std::optional<Real> figure = row.outcome.Ok() ? column.figure(row) : std::nullopt;
  return figure ? *figure : none;
}

bool HoldsReals(ColumnKind kind) {
  return kind == ColumnKind::Value || kind == ColumnKind::Difference || kind == ColumnKind::Order ||
         kind == ColumnKind::TrueValue;
}

}  // namespace

TableColumns TableColumnsOf(const CaseValues& values, int doublings) {
  const ConvergenceTable table = RunConvergence(values, doublings);
  TableColumns columns;
  columns.exact_kind = table.true_value.kind;
  columns.cut_short = table.cut_short;
  // Sized before the loop because the rows append to reals[i] by the column's index in
  // kTableColumns; skipped kinds still hold their slot.
  columns.reals.resize(kTableColumns.size());
  for (const ConvergenceRow& row : table.rows) {
    const CalculationOutcome& outcome = row.outcome;
    for (std::size_t i = 0; i < kTableColumns.size(); ++i) {
      if (HoldsReals(kTableColumns[i].kind)) {
        columns.reals[i].push_back(RealOf(kTableColumns[i], table, row));
      }
    }
    columns.steps.push_back(row.steps);
    columns.error_class.push_back(outcome.Ok() ? "" : outcome.error->class_name);
    columns.error.push_back(outcome.Ok() ? "" : ErrorBoxText(outcome.error->message));
  }
  return columns;
}

}  // namespace integrale
