/*
 * Turns a computed convergence table into text: cells for people, tab-separated lines for
 * spreadsheets, and JSON for scripts. All three forms walk kTableColumns, so the column
 * descriptions set the order and the cells or keys that appear. TableCells builds a TableText from
 * HeaderCells and RowCells, and AlignedTable or TabSeparatedTable then lays it out without looking
 * at the figures again. TableJson bypasses those cells and reads the rows directly, writing its
 * reals in full whatever style the text uses. The layouts recognise a failing row by its last cell
 * alone, so the error text must remain the last shown column.
 */
#include "tools/table_text.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "analysis/table_columns.h"
#include "base/errors.h"
#include "numtext/number_text.h"
#include "tools/node_words.h"

namespace integrale {

namespace {

const char* const kNotAvailable = "n.d.";
const char* const kNodesHeader = "nodi";

// The error box's text of a failing row, as the window would show it.

std::string OrderText(Real order, NumberStyle style) {
  // The window style rounds the number before it is formatted: 1.9968 becomes 199.68, then 200,
  // then 2.
  return style == NumberStyle::Exact ? ExactRealText(order)
                                     : FormatRealText(std::round(order * 100) / 100);
}

// An absent figure is settled before the switch, so the formatters below can dereference the value
// freely.
std::string FigureText(const std::optional<Real>& value, ColumnKind kind, NumberStyle style) {
  if (!value) {
    return kNotAvailable;
  }
  switch (kind) {
    case ColumnKind::Difference:
      return DifferenceText(*value, style);
    case ColumnKind::Order:
      return OrderText(*value, style);
    default:
      return RealText(*value, style);
  }
}

// The stored value is read only when the kind is Value; for the other kinds the word for the kind
// fills the cell.
std::string ExactValueText(const TrueValue& exact, NumberStyle style) {
  return exact.kind == TrueValueKind::Value ? RealText(exact.value, style)
                                            : std::string(TrueValueWord(exact.kind));
}

// An empty header hides a column from the text tables only; TableJson goes by json_key instead.
// HeaderCells and RowCells both filter through here, which keeps header and cells at matching
// indexes.
bool Shown(const TableColumn& column) {
  return !column.header.empty();
}

// A failing row keeps N and its error's text; its other cells are empty.
std::string CellOf(const ConvergenceTable& table, const ConvergenceRow& row,
                   const TableColumn& column, NumberStyle style) {
  // N and the error text are decided before the outcome is tested, since a failing row needs both.
  // The column's figure function is therefore called only for rows that were computed.
  const CaseOutcome& outcome = row.outcome;
  switch (column.kind) {
    case ColumnKind::Steps:
      return FormatIntegerText(row.steps);
    case ColumnKind::ErrorText:
      return outcome.Ok() ? "" : outcome.error->Text();
    default:
      break;
  }
  if (!outcome.Ok()) {
    return "";
  }
  if (column.kind == ColumnKind::TrueValue) {
    return ExactValueText(table.true_value, style);
  }
  return FigureText(column.figure(row), column.kind, style);
}

// The display width of a cell: its UTF-8 code points.
std::size_t Width(const std::string& text) {
  // Continuation bytes have the form 10xxxxxx and are skipped, so "unità" counts 5 although it
  // takes 6 bytes. Padding by size() would shift columns holding accented letters.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Needs a row with at least one cell, as back() on an empty vector is undefined.
bool Failed(const std::vector<std::string>& row) {
  return !row.back().empty();
}

// The number goes out as a JSON string, so its digits don't depend on the number type of the
// program that parses it; an absent value becomes null.
nlohmann::ordered_json JsonNumber(const std::optional<Real>& value) {
  return value ? nlohmann::ordered_json(ExactRealText(*value)) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json ReasonJson(TrueValueReason reason) {
  return reason == TrueValueReason::None ? nlohmann::ordered_json(nullptr)
                                         : nlohmann::ordered_json(TrueValueReasonWord(reason));
}

}  // namespace

std::vector<std::string> HeaderCells() {
  std::vector<std::string> cells;
  for (const TableColumn& column : kTableColumns) {
    if (Shown(column)) {
      cells.emplace_back(column.header);
    }
  }
  return cells;
}

// The index must be below table.rows.size(); it isn't checked.
std::vector<std::string> RowCells(const ConvergenceTable& table, std::size_t row,
                                  NumberStyle style) {
  std::vector<std::string> cells;
  for (const TableColumn& column : kTableColumns) {
    if (Shown(column)) {
      cells.push_back(CellOf(table, table.rows[row], column, style));
    }
  }
  return cells;
}

TableText TableCells(const ConvergenceTable& table, NumberStyle style) {
  TableText text;
  text.nodes = table.values.nodes;
  text.header = HeaderCells();
  for (std::size_t row = 0; row < table.rows.size(); ++row) {
    text.rows.push_back(RowCells(table, row, style));
  }
  return text;
}

std::string AlignedTable(const TableText& text) {
  // The last column, the error text, is shown in place of a failing row's cells instead.
  const std::size_t columns = text.header.size() - 1;
  // Widths start from the headers and grow to the widest cell. A failing row contributes its N
  // alone, and error texts never widen a column.
  std::vector<std::size_t> widths;
  for (std::size_t c = 0; c < columns; ++c) {
    widths.push_back(Width(text.header[c]));
  }
  for (const std::vector<std::string>& row : text.rows) {
    for (std::size_t c = 0; c < (Failed(row) ? 1 : columns); ++c) {
      widths[c] = std::max(widths[c], Width(row[c]));
    }
  }
  std::string out;
  if (text.nodes != NodePlacement::kWalk) {
    out += std::string(kNodesHeader) + ": " + std::string(NodesWord(text.nodes)) + "\n";
  }
  const auto put_cell = [&out, &widths](std::size_t c, const std::string& cell) {
    if (c > 0) {
      out += "  ";
    }
    // The subtraction is unsigned, so each cell printed must have been measured in the loops
    // above; a wider one would wrap to a huge padding. With width 5, "12" gets 3 spaces.
    out.append(widths[c] - Width(cell), ' ');
    out += cell;
  };
  for (std::size_t c = 0; c < columns; ++c) {
    put_cell(c, text.header[c]);
  }
  out += '\n';
  for (const std::vector<std::string>& row : text.rows) {
    if (Failed(row)) {
      put_cell(0, row[0]);
      out += "  " + row.back() + "\n";
      continue;
    }
    for (std::size_t c = 0; c < columns; ++c) {
      put_cell(c, row[c]);
    }
    out += '\n';
  }
  return out;
}

std::string TabSeparatedLine(const std::vector<std::string>& cells, NodePlacement nodes,
                             bool header) {
  std::string out;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (c > 0) {
      out += '\t';
    }
    out += cells[c];
  }
  // Header and rows must be given the same placement, or the extra column would appear in some
  // lines only.
  if (nodes != NodePlacement::kWalk) {
    out += '\t';
    out += header ? std::string_view(kNodesHeader) : NodesWord(nodes);
  }
  out += '\n';
  return out;
}

std::string TabSeparatedTable(const TableText& text) {
  std::string out = TabSeparatedLine(text.header, text.nodes, true);
  for (const std::vector<std::string>& row : text.rows) {
    out += TabSeparatedLine(row, text.nodes, false);
  }
  return out;
}

std::string TableJson(const ConvergenceTable& table, const CaseValues& values) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (const ConvergenceRow& row : table.rows) {
    const CaseOutcome& outcome = row.outcome;
    // The reference is taken afresh for each row, because a later emplace_back may move the
    // array's elements.
    nlohmann::ordered_json& cells = rows.emplace_back(nlohmann::ordered_json::object());
    for (const TableColumn& column : kTableColumns) {
      const std::string key(column.json_key);
      if (key.empty()) {
        continue;
      }
      if (column.kind == ColumnKind::Steps) {
        cells[key] = row.steps;
      } else if (column.kind == ColumnKind::ErrorText) {
        // The error key exists only in failing rows, and the figures' keys only in computed ones;
        // a computed row without some figure still has its key, with null.
        if (!outcome.Ok()) {
          cells[key] = {{"classe", outcome.error->ClassName()}, {"testo", outcome.error->Text()}};
        }
      } else if (outcome.Ok()) {
        cells[key] = JsonNumber(column.figure(row));
      }
    }
  }
  const bool known = table.true_value.kind == TrueValueKind::Value;
  // An expression stands in place of the choice and its exponent.
  nlohmann::ordered_json document =
      values.integrand.Choice() != nullptr
          ? nlohmann::ordered_json{{"funzione", values.integrand.Choice()->choice},
                                   {"esponente", values.integrand.Choice()->exponent}}
          : nlohmann::ordered_json{{"espressione", values.integrand.Name()}};
  // The ordered type keeps insertion order, so these keys follow the function or expression.
  document.update(nlohmann::ordered_json{
      {"a", ExactRealText(values.a)},
      {"b", ExactRealText(values.b)},
      {kNodesHeader, NodesWord(values.nodes)},
      {"valore_esatto",
       known ? nlohmann::ordered_json(ExactRealText(table.true_value.value)) : nullptr},
      {"tipo_valore_esatto", TrueValueWord(table.true_value.kind)},
      {"motivo_valore_esatto", ReasonJson(table.true_value.reason)},
      {"righe", rows},
      {"troncata", table.cut_short},
      {"interrotta", table.stopped}});
  // Accented letters are written as UTF-8, not escaped; invalid bytes become the replacement
  // character, where the default handler would throw.
  return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string SecondsText(std::chrono::nanoseconds time) {
  // Fractions of a millisecond are cut off, and anything below one, zero included, counts as 1 and
  // gives "0.001".
  const std::int64_t milliseconds = std::max<std::int64_t>(
      1, std::chrono::duration_cast<std::chrono::milliseconds>(time).count());
  std::string text = std::to_string(milliseconds / 1000);
  if (milliseconds % 1000 != 0) {
    // Adding 1000 keeps the leading zeros: 5 ms gives "1005", then "005", so "0.005"; 250 ms gives
    // "250", trimmed to "0.25". The remainder isn't zero here, so a nonzero digit is always found.
    std::string fraction = std::to_string(1000 + milliseconds % 1000).substr(1);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    text += "." + fraction;
  }
  return text;
}

std::optional<std::string> TrueValueNote(const TrueValue& truth, std::chrono::nanoseconds budget) {
  if (truth.kind != TrueValueKind::NotAvailable) {
    return std::nullopt;
  }
  const std::string head = "valore esatto n.d.: ";
  switch (truth.reason) {
    case TrueValueReason::OverBudget:
      return head + "non trovato in " + SecondsText(budget) + " s (--limite-esatto)";
    case TrueValueReason::NotVouched:
      return head + "la quadratura non lo garantisce entro 2 unità dell'ultima cifra binaria";
    case TrueValueReason::NotReal:
      return head + "la funzione non è reale o non è finita in un nodo della quadratura";
    case TrueValueReason::Stopped:
      return head + "interrotto";
    // These reasons yield no note, even when the kind is NotAvailable.
    case TrueValueReason::None:
    case TrueValueReason::OutOfRange:
    case TrueValueReason::Function:
      break;
  }
  return std::nullopt;
}

}  // namespace integrale
