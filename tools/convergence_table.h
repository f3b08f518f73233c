// --tabella: the rows N, 2N, 4N, …, 2^K·N of the library's convergence table, on the values that
// the window reads from the input texts.
#pragma once

#include <optional>
#include <string>

#include "analysis/convergence.h"
#include "commands/calculator_case.h"

namespace integrale {

// Called before each row after the first, with its number from 0, the number of rows and its N.
using TableProgress = ConvergenceProgress;

// Runs the rows (analysis/convergence.h). A text that is not a number fails every row alike:
// the window's error is returned instead of a table. A failing integrand or rule fails its row
// only. The true value is computed within the limits of truth.
struct TableOutcome {
  std::optional<ConvergenceTable> table;
  CaseValues values;        // the case of the first row, as the window read it
  std::string input_error;  // the error box's text when there is no table
};
// row_done is called after each row (analysis/convergence.h).
TableOutcome RunConvergenceTable(const CaseInput& input, int doublings,
                                 const TableProgress& progress, const TruthLimits& truth = {},
                                 const ConvergenceRowDone& row_done = nullptr);

}  // namespace integrale
