/*
 * Describes each column of the convergence table once, as names, a kind and a way to read its
 * figure, and turns a computed table into columns by looping over that description. TableColumnsOf
 * runs the convergence, then visits row by row and column by column; the kind decides whether a
 * column holds Reals, and RealOf fetches the figure or NaN. The position in kTableColumns is the
 * shared key, so reals[i] belongs to kTableColumns[i].
 */
#include "analysis/table_columns.h"

#include <limits>

#include "engine/stop_request.h"

namespace integrale {

namespace {

// The member is a template argument, so each instantiation is a plain function of the one type
// that TableColumn::figure stores.
template <std::optional<Real> CaseOutcome::*member>
std::optional<Real> OfOutcome(const ConvergenceRow& row) {
  return row.outcome.*member;
}

template <std::optional<Real> ConvergenceRow::*member>
std::optional<Real> OfRow(const ConvergenceRow& row) {
  return row.*member;
}

using Kind = ColumnKind;
using Row = ConvergenceRow;

}  // namespace

// The order here is the order of the outputs. A null figure is allowed only for kinds that RealOf
// never calls it for: Steps, TrueValue, ErrorClass and ErrorText.
const std::array<TableColumn, 17> kTableColumns = {{
    {"N", "N", "n", Kind::Steps, nullptr},
    {"T chiusa", "T", "trapezoid", Kind::Value, &OfOutcome<&CaseOutcome::closed>},
    {"M aperta", "M", "midpoint", Kind::Value, &OfOutcome<&CaseOutcome::open>},
    {"S interpolato", "S", "simpson", Kind::Value, &OfOutcome<&CaseOutcome::interpolated>},
    {"stima err. T", "stima_errore_T", "trapezoid_estimate", Kind::Difference,
     &OfRow<&Row::closed_estimate>},
    {"stima err. M", "stima_errore_M", "midpoint_estimate", Kind::Difference,
     &OfRow<&Row::open_estimate>},
    {"stima err. S", "stima_errore_S", "simpson_estimate", Kind::Difference,
     &OfRow<&Row::interpolated_estimate>},
    {"ordine T", "ordine_T", "trapezoid_order", Kind::Order, &OfRow<&Row::closed_order>},
    {"ordine M", "ordine_M", "midpoint_order", Kind::Order, &OfRow<&Row::open_order>},
    {"ordine S", "ordine_S", "simpson_order", Kind::Order, &OfRow<&Row::interpolated_order>},
    {"Romberg S", "romberg_S", "romberg", Kind::Value, &OfRow<&Row::romberg>},
    // The document of the JSON holds the true value once, beside the rows.
    {"valore esatto", "", "exact", Kind::TrueValue, nullptr},
    {"errore T", "errore_T", "trapezoid_error", Kind::Difference, &OfRow<&Row::closed_error>},
    {"errore M", "errore_M", "midpoint_error", Kind::Difference, &OfRow<&Row::open_error>},
    {"errore S", "errore_S", "simpson_error", Kind::Difference, &OfRow<&Row::interpolated_error>},
    // The text shows a failing row's error by its box text alone; the JSON holds both parts
    // under "errore".
    {"", "", "error_class", Kind::ErrorClass, nullptr},
    {"errore", "errore", "error", Kind::ErrorText, nullptr},
}};

std::string_view TrueValueWord(TrueValueKind kind) {
  switch (kind) {
    case TrueValueKind::Value:
      return "valore";
    case TrueValueKind::None:
      return "nessuno";
    case TrueValueKind::Divergent:
      return "divergente";
    case TrueValueKind::NotAvailable:
      return "n.d.";
    case TrueValueKind::OutOfRange:
      // Falls to the return after the switch; with no default label, a compiler can still warn
      // about a kind that is not listed.
      break;
  }
  return "fuori scala";
}

std::string_view TrueValueReasonWord(TrueValueReason reason) {
  switch (reason) {
    case TrueValueReason::None:
      return "";
    case TrueValueReason::OutOfRange:
      return "fuori scala";
    case TrueValueReason::NotVouched:
      return "incerto";
    case TrueValueReason::NotReal:
      return "non reale";
    case TrueValueReason::OverBudget:
      return "tempo";
    case TrueValueReason::Stopped:
      return "interrotto";
    case TrueValueReason::Function:
      break;
  }
  return "funzione";
}

namespace {

// The Real of a column in one row: NaN where the table has none.
Real RealOf(const TableColumn& column, const ConvergenceTable& table, const ConvergenceRow& row) {
  constexpr Real none = std::numeric_limits<Real>::quiet_NaN();
  if (column.kind == ColumnKind::TrueValue) {
    // Read from the table and not from the row, so the same value repeats in each row; its kind
    // travels separately in exact_kind.
    return table.true_value.kind == TrueValueKind::Value ? table.true_value.value : none;
  }
  // A failing row keeps no figure, not even the rules that ran before the error.
  const std::optional<Real> figure = row.outcome.Ok() ? column.figure(row) : std::nullopt;
  return figure ? *figure : none;
}

// Guards the call through figure in RealOf: a kind accepted here needs a figure that is not null,
// TrueValue excepted, which RealOf answers first.
bool HoldsReals(ColumnKind kind) {
  return kind == ColumnKind::Value || kind == ColumnKind::Difference || kind == ColumnKind::Order ||
         kind == ColumnKind::TrueValue;
}

}  // namespace

TableColumns TableColumnsOf(const CaseValues& values, int doublings, const TruthLimits& truth) {
  const ConvergenceTable table = RunConvergence(values, doublings, nullptr, truth);
  // Checked before any column is filled, so a stopped run hands on nothing.
  if (table.stopped) {
    throw Stopped();
  }
  TableColumns columns;
  columns.exact_kind = table.true_value.kind;
  columns.exact_reason = table.true_value.reason;
  columns.cut_short = table.cut_short;
  // Each column gets a vector, even one that stays empty, so that the index matches kTableColumns:
  // reals[0] (N), reals[15] and reals[16] (the errors) remain empty, while reals[11] holds the
  // true value.
  columns.reals.resize(kTableColumns.size());
  for (const ConvergenceRow& row : table.rows) {
    for (std::size_t i = 0; i < kTableColumns.size(); ++i) {
      if (HoldsReals(kTableColumns[i].kind)) {
        columns.reals[i].push_back(RealOf(kTableColumns[i], table, row));
      }
    }
    columns.steps.push_back(row.steps);
    const std::optional<CaseError>& error = row.outcome.error;
    // A computed row adds empty strings, which keeps steps, error_class and error as long as the
    // table has rows.
    columns.error_class.emplace_back(error ? error->ClassName() : "");
    columns.error.push_back(error ? error->Text() : "");
  }
  return columns;
}

}  // namespace integrale
