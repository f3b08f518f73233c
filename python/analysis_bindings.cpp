#include "python/analysis_bindings.h"

#include <array>
#include <iterator>
#include <limits>
#include <utility>

#include "analysis/convergence.h"
#include "analysis/integrand_choices.h"

namespace integrale {

namespace {

ExactAnswer AnswerOf(const TrueValue& true_value) {
  switch (true_value.kind) {
    case TrueValueKind::Value:
      return {"value", true_value.value};
    case TrueValueKind::None:
      return {"none", 0};
    case TrueValueKind::Divergent:
      return {"divergent", 0};
    case TrueValueKind::OutOfRange:
      break;
  }
  return {"out of range", 0};
}

// The error box shows the message and a period.
std::string BoxText(const CalculationError& error) {
  return error.message + ".";
}

}  // namespace

ExactAnswer ExactAnswerOf(const CaseValues& values) {
  return AnswerOf(TrueIntegral(values.choice, values.exponent, values.a, values.b));
}

std::optional<NodeAnswer> FailingNodeOf(const CaseValues& values) {
  const CalculationOutcome outcome = RunCalculation(values);
  if (!outcome.error || !outcome.failing_node) {
    return std::nullopt;
  }
  return NodeAnswer{*outcome.failing_node, outcome.error->class_name, BoxText(*outcome.error)};
}

TableColumns TableColumnsOf(const CaseValues& values, int doublings) {
  const ConvergenceTable table = RunConvergence(values, doublings);
  TableColumns columns;
  columns.exact = AnswerOf(table.true_value);
  columns.cut_short = table.cut_short;
  columns.figures.resize(std::size(kTableFigures));
  constexpr Real none = std::numeric_limits<Real>::quiet_NaN();
  for (const ConvergenceRow& row : table.rows) {
    const CalculationOutcome& outcome = row.outcome;
    // A failing row keeps no figure, not even the rules that ran before the error.
    const bool ok = outcome.Ok();
    const std::array<std::optional<Real>, std::size(kTableFigures)> figures = {
        outcome.closed,        outcome.open,      outcome.interpolated,
        row.closed_estimate,   row.open_estimate, row.interpolated_estimate,
        row.closed_order,      row.open_order,    row.interpolated_order,
        row.romberg,           row.closed_error,  row.open_error,
        row.interpolated_error};
    for (std::size_t i = 0; i < figures.size(); ++i) {
      columns.figures[i].push_back(ok && figures[i] ? *figures[i] : none);
    }
    columns.steps.push_back(row.steps);
    columns.error_class.push_back(ok ? "" : outcome.error->class_name);
    columns.error.push_back(ok ? "" : BoxText(*outcome.error));
  }
  return columns;
}

}  // namespace integrale
