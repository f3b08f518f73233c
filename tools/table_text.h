// The texts of a convergence table: its cells, laid out right-aligned for reading, separated by
// tabs for spreadsheets, or as one JSON document for scripts.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/exact_rules.h"
#include "tools/convergence_table.h"
#include "tools/number_style.h"

namespace integrale {

// A header and one row of cells for each N, every row as long as the header. The last column,
// "errore", holds the error text of a failing row, whose other cells after N are empty, and is
// empty in a row that was computed. And how the rules placed the nodes.
struct TableText {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  NodePlacement nodes = NodePlacement::kWalk;
};

// The window's style writes T, M and S as the window does, the errors with three significant
// digits and the orders with two decimals; the exact style writes each number in full. A cell
// without a value holds "n.d.", the true value "nessuno", "divergente" or "fuori scala".
TableText TableCells(const ConvergenceTable& table, NumberStyle style);

// The cells of the header, and of one row as soon as it is done (the figures of a row need only
// the rows before it and the true value, which comes first).
std::vector<std::string> HeaderCells();
std::vector<std::string> RowCells(const ConvergenceTable& table, std::size_t row,
                                  NumberStyle style);

// Columns right-aligned; a failing row's error text runs on after its N instead of the cells.
// The window's walk of the nodes is what the window shows, and its table is unmarked; nodes from
// their index are said above the header ("nodi: esatti") in the aligned text, and in the
// tab-separated text by a last column "nodi" with "esatti" in every row, so that the table
// stays one header and rows of equal length for a spreadsheet.
std::string AlignedTable(const TableText& text);
std::string TabSeparatedTable(const TableText& text);

// One line of the tab-separated text, header or row, for a table written a row at a time.
std::string TabSeparatedLine(const std::vector<std::string>& cells, NodePlacement nodes,
                             bool header);

// {"funzione":…, "esponente":…, "a":…, "b":…, "nodi":…, "valore_esatto":…,
// "tipo_valore_esatto":…, "motivo_valore_esatto":…, "righe":[…], "troncata":…, "interrotta":…}
// ("espressione":… in place of the first two for an expression, "nodi" "passo" or "esatti"
// always): every number as its exact text, null where the table says "n.d."; the reason
// (TrueValueReasonWord) null where there is a value or the kind says why not.
std::string TableJson(const ConvergenceTable& table, const CaseValues& values);

// The note on standard error that says why the true value is "n.d.": the budget that ran out,
// the quadrature that cannot vouch, the function not real at a node; none for the other kinds,
// whose cell says it.
std::optional<std::string> TrueValueNote(const TrueValue& truth, std::chrono::nanoseconds budget);

// Seconds as the tool writes them: "5", "0.25", "0.001" (to the millisecond, at least one).
std::string SecondsText(std::chrono::nanoseconds time);

}  // namespace integrale
