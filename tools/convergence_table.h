// --tabella: the same calculation for N, 2N, 4N, …, 2^K·N, and what the rows show about the
// rules as texts: the error estimates that cost no evaluation, the observed orders, the Romberg
// value of Simpson's rule and the true errors. The figures come from the library.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/convergence.h"
#include "tools/case_answer.h"

namespace integrale {

// Called before each row, with its number from 0, the number of rows and its N.
using TableProgress = ConvergenceProgress;

// Runs the rows (analysis/convergence.h) on the values the window reads from the input. A text
// that is not a number fails every row alike: the window's error is returned instead of a table.
// A failing integrand or rule fails its row only.
struct TableOutcome {
  std::optional<ConvergenceTable> table;
  std::string input_error;  // the error box's text when there is no table
};
TableOutcome RunConvergenceTable(const CaseInput& input, int doublings,
                                 const TableProgress& progress);

// The texts of the table: a header and one list of cells a row. A failing row has two cells,
// N and the error text.
struct TableText {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
};
TableText TableCells(const ConvergenceTable& table);

// Columns right-aligned for reading; or separated by tabs for spreadsheets.
std::string AlignedTable(const TableText& text);
std::string TabSeparatedTable(const TableText& text);

}  // namespace integrale
