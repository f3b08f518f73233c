#include "analysis/table_columns.h"

namespace integrale {

namespace {

template <std::optional<Real> CalculationOutcome::*member>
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

const std::array<TableColumn, 17> kTableColumns = {{
    {"N", "N", "n", Kind::Steps, nullptr},
    {"T chiusa", "T", "trapezoid", Kind::Value, &OfOutcome<&CalculationOutcome::closed>},
    {"M aperta", "M", "midpoint", Kind::Value, &OfOutcome<&CalculationOutcome::open>},
    {"S interpolato", "S", "simpson", Kind::Value, &OfOutcome<&CalculationOutcome::interpolated>},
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
      break;
  }
  return "fuori scala";
}

}  // namespace integrale
