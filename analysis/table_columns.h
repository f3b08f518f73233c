// The columns of the convergence table, described once: the tool's aligned text, its TSV and its
// JSON and the Python module's columns all loop over this list, so that every output holds the
// same figures in the same order. The words are those of the outputs; the figures stay numbers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/convergence.h"
#include "base/real.h"

namespace integrale {

// What a column holds, and so how each output writes it.
enum class ColumnKind {
  Steps,       // N of the row
  Value,       // a value of the integral: T, M, S and the Romberg value
  Difference,  // an estimate of a rule's error or its true error, with its sign: rule − integral
  Order,       // an observed order
  TrueValue,   // the table's true value, the same in every row, or the kind of its absence
  ErrorClass,  // a failing row's error: the window's class ("EInvalidOp")
  ErrorText,   // and the error box's text; empty in a row that was computed
};

struct TableColumn {
  std::string_view header;       // in the tool's text and TSV; empty where they do not show it
  std::string_view json_key;     // in a row of the tool's JSON; empty where a row has none
  std::string_view python_name;  // the module's column
  ColumnKind kind;
  // The row's figure, for the kinds Value, Difference and Order; null for the others. Only a
  // row that was computed has figures: a failing one keeps none, whatever its rules reached.
  std::optional<Real> (*figure)(const ConvergenceRow& row);
};

extern const std::array<TableColumn, 17> kTableColumns;

// The word the table writes for the kind of the true value: "valore", "nessuno", "divergente",
// "fuori scala".
std::string_view TrueValueWord(TrueValueKind kind);

// The word the tool's JSON writes for the reason a true value is missing: "tempo", "incerto",
// "non reale", "fuori scala", "interrotto", "funzione"; empty for None.
std::string_view TrueValueReasonWord(TrueValueReason reason);

// The table's rows as columns, in the order of kTableColumns, for a caller that hands columns on
// (the Python module's NumPy arrays): reals holds each column of Real figures (the true value's
// included), NaN where a row has none, and is empty at the columns of the other kinds;
// error_class and error are "" in a row that was computed.
struct TableColumns {
  std::vector<std::int32_t> steps;
  std::vector<std::vector<Real>> reals;
  std::vector<std::string> error_class;
  std::vector<std::string> error;
  TrueValueKind exact_kind = TrueValueKind::None;
  TrueValueReason exact_reason = TrueValueReason::None;
  bool cut_short = false;
};
// A stop request throws Stopped here, for a caller that hands on no half table.
TableColumns TableColumnsOf(const CaseValues& values, int doublings, const TruthLimits& truth = {});

}  // namespace integrale
