#include "tools/convergence_table.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "commands/error_box_text.h"
#include "numtext/number_text.h"

namespace integrale {

namespace {

const char* const kNotAvailable = "n.d.";

// The exponent was read by the first calculation, so its text is an integer (or empty, "0").
std::int32_t ExponentOf(const CaseInput& input) {
  return input.exponent.empty() ? 0 : ParseIntegerText(input.exponent);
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

std::string ErrorText(Real error) {
  return FormatRealText(RoundSignificant(error, 3));
}

// The observed order to two decimals.
std::string OrderText(const std::optional<Real>& order) {
  return order ? FormatRealText(std::round(*order * 100) / 100) : kNotAvailable;
}

std::string ErrorCell(const std::optional<Real>& error) {
  return error ? ErrorText(*error) : kNotAvailable;
}

std::string ExactText(const TrueValue& exact) {
  switch (exact.kind) {
    case TrueValueKind::Value:
      return FormatRealText(exact.value);
    case TrueValueKind::None:
      return "nessuno";
    case TrueValueKind::Divergent:
      return "divergente";
    case TrueValueKind::OutOfRange:
      break;
  }
  return "fuori scala";
}

std::vector<std::string> RowCells(const ConvergenceTable& table, std::size_t k) {
  const ConvergenceRow& row = table.rows[k];
  std::vector<std::string> cells = {FormatIntegerText(row.steps)};
  const CalculationOutcome& outcome = row.outcome;
  if (!outcome.Ok()) {
    cells.push_back(ErrorBoxText(outcome.error->message));
    return cells;
  }
  cells.insert(cells.end(), {FormatRealText(*outcome.closed), FormatRealText(*outcome.open),
                             FormatRealText(*outcome.interpolated)});
  cells.push_back(ErrorCell(row.closed_estimate));
  cells.push_back(ErrorCell(row.open_estimate));
  cells.push_back(OrderText(row.closed_order));
  cells.push_back(OrderText(row.open_order));
  cells.push_back(OrderText(row.interpolated_order));
  cells.push_back(row.romberg ? FormatRealText(*row.romberg) : kNotAvailable);
  cells.push_back(ExactText(table.true_value));
  for (const std::optional<Real>& error :
       {row.closed_error, row.open_error, row.interpolated_error}) {
    cells.push_back(ErrorCell(error));
  }
  return cells;
}

// The display width of a cell: its UTF-8 code points.
std::size_t Width(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

TableOutcome RunConvergenceTable(const CaseInput& input, int doublings,
                                 const TableProgress& progress) {
  // The window reads the texts: its errors, defaults and clamping of the choice stay its own.
  const CaseAnswer first = RunCase(input);
  if (first.input_error) {
    return {std::nullopt, first.error};
  }
  const CalculatorValues& read = first.values;
  const CaseValues values{read.FunctionChoice, ExponentOf(input), read.LowerBound, read.UpperBound,
                          read.StepCount};
  return {RunConvergence(values, doublings, progress), ""};
}

TableText TableCells(const ConvergenceTable& table) {
  TableText text;
  text.header = {
      "N",        "T chiusa", "M aperta", "S interpolato", "stima err. T",  "stima err. M",
      "ordine T", "ordine M", "ordine S", "Romberg S",     "valore esatto", "errore T",
      "errore M", "errore S"};
  for (std::size_t k = 0; k < table.rows.size(); ++k) {
    text.rows.push_back(RowCells(table, k));
  }
  return text;
}

std::string AlignedTable(const TableText& text) {
  std::vector<std::size_t> widths;
  for (const std::string& cell : text.header) {
    widths.push_back(Width(cell));
  }
  for (const std::vector<std::string>& row : text.rows) {
    // A failing row's error text runs across the columns and sets no width.
    if (row.size() == text.header.size()) {
      for (std::size_t c = 0; c < row.size(); ++c) {
        widths[c] = std::max(widths[c], Width(row[c]));
      }
    } else {
      widths[0] = std::max(widths[0], Width(row[0]));
    }
  }
  std::string out;
  const auto put_row = [&out, &widths](const std::vector<std::string>& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) {
        out += "  ";
      }
      const bool spans = c + 1 == cells.size() && cells.size() < widths.size() && c > 0;
      if (!spans) {
        out.append(widths[c] - Width(cells[c]), ' ');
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

}  // namespace integrale
