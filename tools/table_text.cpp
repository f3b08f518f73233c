#include "tools/table_text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>

#include "numtext/number_text.h"

namespace integrale {

namespace {

const char* const kNotAvailable = "n.d.";

// The numbers of one computed row; none where the table has no value.
struct RowNumbers {
  Real closed = 0;
  Real open = 0;
  Real interpolated = 0;
  Real closed_estimate = 0;
  Real open_estimate = 0;
  std::optional<Real> closed_order;
  std::optional<Real> open_order;
  std::optional<Real> interpolated_order;
  std::optional<Real> romberg;
  std::optional<Real> closed_error;
  std::optional<Real> open_error;
  std::optional<Real> interpolated_error;
};

bool RowsOk(const ConvergenceTable& table, std::size_t first, std::size_t last) {
  for (std::size_t i = first; i <= last; ++i) {
    if (!table.rows[i].answer.ok) {
      return false;
    }
  }
  return true;
}

// log2 of the ratio of successive differences of one rule, from rows k−2, k−1, k.
std::optional<Real> Order(Real q0, Real q1, Real q2) {
  const Real ratio = (q1 - q0) / (q2 - q1);
  if (!std::isfinite(ratio) || ratio <= 0) {
    return std::nullopt;
  }
  return std::log2(ratio);
}

RowNumbers NumbersOf(const ConvergenceTable& table, std::size_t k) {
  const TableRow& row = table.rows[k];
  RowNumbers n;
  n.closed = row.closed;
  n.open = row.open;
  n.interpolated = row.interpolated;
  // T − I ≈ −2(M − I) for a smooth integrand, so T − M ≈ −3(M − I).
  const Real spread = row.closed - row.open;
  n.closed_estimate = 2 * spread / 3;
  n.open_estimate = -spread / 3;
  if (k >= 2 && RowsOk(table, k - 2, k)) {
    const TableRow& r0 = table.rows[k - 2];
    const TableRow& r1 = table.rows[k - 1];
    n.closed_order = Order(r0.closed, r1.closed, row.closed);
    n.open_order = Order(r0.open, r1.open, row.open);
    n.interpolated_order = Order(r0.interpolated, r1.interpolated, row.interpolated);
  }
  if (k >= 1 && RowsOk(table, k - 1, k)) {
    n.romberg = (16 * row.interpolated - table.rows[k - 1].interpolated) / 15;
  }
  if (table.exact.kind == ExactKind::Value) {
    // The sign of every error: the rule's value less the true one.
    n.closed_error = row.closed - table.exact.value;
    n.open_error = row.open - table.exact.value;
    n.interpolated_error = row.interpolated - table.exact.value;
  }
  // The tails of these sums met underflows only; the cells are written from a clean unit.
  ResetFloatEnvironment();
  return n;
}

// x to the given number of significant digits, so that an error shows as "-6.13E-5" and not
// with fifteen digits of which twelve are noise.
Real RoundSignificant(Real x, int digits) {
  if (x == 0 || !std::isfinite(x)) {
    return x;
  }
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(x))));
  const int shift = digits - 1 - exponent;
  if (shift > 4900 || shift < -4900) {
    return x;
  }
  const Real scale = std::pow(Real(10), static_cast<Real>(shift));
  return std::round(x * scale) / scale;
}

std::string ErrorText(Real error, NumberStyle style) {
  return style == NumberStyle::Exact ? ExactRealText(error)
                                     : FormatRealText(RoundSignificant(error, 3));
}

std::string OrderText(const std::optional<Real>& order, NumberStyle style) {
  if (!order) {
    return kNotAvailable;
  }
  return style == NumberStyle::Exact ? ExactRealText(*order)
                                     : FormatRealText(std::round(*order * 100) / 100);
}

std::string OptionalText(const std::optional<Real>& value, NumberStyle style, bool is_error) {
  if (!value) {
    return kNotAvailable;
  }
  return is_error ? ErrorText(*value, style) : RealText(*value, style);
}

// The cell of the true value where there is none: the kind of its absence.
std::string ExactKindText(ExactKind kind) {
  switch (kind) {
    case ExactKind::Value:
      return "valore";
    case ExactKind::None:
      return "nessuno";
    case ExactKind::Divergent:
      return "divergente";
    case ExactKind::OutOfRange:
      break;
  }
  return "fuori scala";
}

std::string ExactValueText(const ExactIntegral& exact, NumberStyle style) {
  return exact.kind == ExactKind::Value ? RealText(exact.value, style) : ExactKindText(exact.kind);
}

std::vector<std::string> RowCells(const ConvergenceTable& table, std::size_t k,
                                  std::size_t columns, NumberStyle style) {
  const TableRow& row = table.rows[k];
  std::vector<std::string> cells = {FormatIntegerText(row.steps)};
  if (!row.answer.ok) {
    cells.resize(columns - 1);
    cells.push_back(row.answer.error);
    return cells;
  }
  const RowNumbers n = NumbersOf(table, k);
  const bool exact = style == NumberStyle::Exact;
  cells.insert(cells.end(), {exact ? ExactRealText(n.closed) : row.answer.closed,
                             exact ? ExactRealText(n.open) : row.answer.open,
                             exact ? ExactRealText(n.interpolated) : row.answer.interpolated,
                             ErrorText(n.closed_estimate, style), ErrorText(n.open_estimate, style),
                             OrderText(n.closed_order, style), OrderText(n.open_order, style),
                             OrderText(n.interpolated_order, style),
                             OptionalText(n.romberg, style, false),
                             ExactValueText(table.exact, style),
                             OptionalText(n.closed_error, style, true),
                             OptionalText(n.open_error, style, true),
                             OptionalText(n.interpolated_error, style, true), ""});
  return cells;
}

// The display width of a cell: its UTF-8 code points.
std::size_t Width(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

bool Failed(const std::vector<std::string>& row) { return !row.back().empty(); }

nlohmann::ordered_json JsonNumber(const std::optional<Real>& value) {
  return value ? nlohmann::ordered_json(ExactRealText(*value)) : nlohmann::ordered_json(nullptr);
}

}  // namespace

TableText TableCells(const ConvergenceTable& table, NumberStyle style) {
  TableText text;
  text.header = {"N",           "T chiusa",      "M aperta",      "S interpolato",
                 "stima err. T", "stima err. M",  "ordine T",      "ordine M",
                 "ordine S",    "Romberg S",     "valore esatto", "errore T",
                 "errore M",    "errore S",      "errore"};
  for (std::size_t k = 0; k < table.rows.size(); ++k) {
    text.rows.push_back(RowCells(table, k, text.header.size(), style));
  }
  return text;
}

std::string AlignedTable(const TableText& text) {
  // The last column, the error text, is shown in place of a failing row's cells instead.
  const std::size_t columns = text.header.size() - 1;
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
  const auto put_cell = [&out, &widths](std::size_t c, const std::string& cell) {
    if (c > 0) {
      out += "  ";
    }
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

std::string TabSeparatedTable(const TableText& text) {
  std::string out;
  const auto put_row = [&out](const std::vector<std::string>& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) {
        out += '\t';
      }
      out += cells[c];
    }
    out += '\n';
  };
  put_row(text.header);
  for (const std::vector<std::string>& row : text.rows) {
    put_row(row);
  }
  return out;
}

std::string TableJson(const ConvergenceTable& table) {
  const CalculatorValues& values = table.rows.front().answer.values;
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (std::size_t k = 0; k < table.rows.size(); ++k) {
    const TableRow& row = table.rows[k];
    if (!row.answer.ok) {
      rows.push_back({{"N", row.steps},
                      {"errore", {{"classe", row.answer.error_class}, {"testo", row.answer.error}}}});
      continue;
    }
    const RowNumbers n = NumbersOf(table, k);
    rows.push_back({{"N", row.steps},
                    {"T", ExactRealText(n.closed)},
                    {"M", ExactRealText(n.open)},
                    {"S", ExactRealText(n.interpolated)},
                    {"stima_errore_T", ExactRealText(n.closed_estimate)},
                    {"stima_errore_M", ExactRealText(n.open_estimate)},
                    {"ordine_T", JsonNumber(n.closed_order)},
                    {"ordine_M", JsonNumber(n.open_order)},
                    {"ordine_S", JsonNumber(n.interpolated_order)},
                    {"romberg_S", JsonNumber(n.romberg)},
                    {"errore_T", JsonNumber(n.closed_error)},
                    {"errore_M", JsonNumber(n.open_error)},
                    {"errore_S", JsonNumber(n.interpolated_error)}});
  }
  const bool known = table.exact.kind == ExactKind::Value;
  const nlohmann::ordered_json document = {
      {"funzione", values.FunctionChoice},
      {"esponente", table.exponent},
      {"a", ExactRealText(values.LowerBound)},
      {"b", ExactRealText(values.UpperBound)},
      {"valore_esatto", known ? nlohmann::ordered_json(ExactRealText(table.exact.value)) : nullptr},
      {"tipo_valore_esatto", ExactKindText(table.exact.kind)},
      {"righe", rows},
      {"troncata", table.cut_short}};
  return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace integrale
