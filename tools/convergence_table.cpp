#include "tools/convergence_table.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "engine/quadrature.h"
#include "numtext/number_text.h"

namespace integrale {

namespace {

const char* const kNotAvailable = "n.d.";

// The exponent was read by the first calculation, so its text is an integer (or empty, "0").
std::int32_t ExponentOf(const CaseInput& input) {
  return input.exponent.empty() ? 0 : ParseIntegerText(input.exponent);
}

TableRow RowOf(std::int32_t steps, CaseAnswer answer) {
  TableRow row;
  row.steps = steps;
  row.answer = std::move(answer);
  if (row.answer.ok) {
    row.closed = row.answer.values.ClosedResult;
    row.open = row.answer.values.OpenResult;
    row.interpolated = InterpolatedValue(row.closed, row.open);
  }
  return row;
}

TableRow RunRow(CaseInput input, std::int32_t steps) {
  input.steps = FormatIntegerText(steps);
  return RowOf(steps, RunCase(std::move(input)));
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

// log2 of the ratio of successive differences of one rule, from rows k−2, k−1, k; two decimals.
std::string OrderText(Real q0, Real q1, Real q2) {
  const Real ratio = (q1 - q0) / (q2 - q1);
  if (!std::isfinite(ratio) || ratio <= 0) {
    return kNotAvailable;
  }
  return FormatRealText(std::round(std::log2(ratio) * 100) / 100);
}

std::string ExactText(const ExactIntegral& exact) {
  switch (exact.kind) {
    case ExactKind::Value:
      return FormatRealText(exact.value);
    case ExactKind::None:
      return "nessuno";
    case ExactKind::Divergent:
      return "divergente";
    case ExactKind::OutOfRange:
      break;
  }
  return "fuori scala";
}

bool RowsOk(const ConvergenceTable& table, std::size_t first, std::size_t last) {
  for (std::size_t i = first; i <= last; ++i) {
    if (!table.rows[i].answer.ok) {
      return false;
    }
  }
  return true;
}

std::vector<std::string> RowCells(const ConvergenceTable& table, std::size_t k) {
  const TableRow& row = table.rows[k];
  std::vector<std::string> cells = {FormatIntegerText(row.steps)};
  if (!row.answer.ok) {
    cells.push_back(row.answer.error);
    return cells;
  }
  cells.insert(cells.end(), {row.answer.closed, row.answer.open, row.answer.interpolated});
  // T − I ≈ −2(M − I) for a smooth integrand, so T − M ≈ −3(M − I).
  const Real spread = row.closed - row.open;
  cells.push_back(ErrorText(2 * spread / 3));
  cells.push_back(ErrorText(-spread / 3));
  const bool three = k >= 2 && RowsOk(table, k - 2, k);
  const TableRow* const r0 = three ? &table.rows[k - 2] : nullptr;
  const TableRow* const r1 = k >= 1 && RowsOk(table, k - 1, k) ? &table.rows[k - 1] : nullptr;
  cells.push_back(three ? OrderText(r0->closed, r1->closed, row.closed) : kNotAvailable);
  cells.push_back(three ? OrderText(r0->open, r1->open, row.open) : kNotAvailable);
  cells.push_back(three ? OrderText(r0->interpolated, r1->interpolated, row.interpolated)
                        : kNotAvailable);
  cells.push_back(r1 != nullptr ? FormatRealText((16 * row.interpolated - r1->interpolated) / 15)
                                : kNotAvailable);
  cells.push_back(ExactText(table.exact));
  const bool known = table.exact.kind == ExactKind::Value;
  for (const Real q : {row.closed, row.open, row.interpolated}) {
    cells.push_back(known ? ErrorText(q - table.exact.value) : kNotAvailable);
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
  const int rows = doublings + 1;
  CaseAnswer first = RunCase(input);
  if (first.input_error) {
    return {std::nullopt, first.error};
  }
  // Steps 1 to 5 passed: N, the choice and the limits are known, whatever the rules did.
  const CalculatorValues values = first.values;
  ConvergenceTable table;
  table.exact = ExactIntegralOf(values.FunctionChoice, ExponentOf(input), values.LowerBound,
                                values.UpperBound);
  std::int64_t steps = values.StepCount;
  table.rows.push_back(RowOf(values.StepCount, std::move(first)));
  for (int k = 1; k < rows; ++k) {
    steps *= 2;
    if (steps > std::numeric_limits<std::int32_t>::max() ||
        steps < std::numeric_limits<std::int32_t>::min()) {
      table.cut_short = true;
      break;
    }
    if (progress) {
      progress(k, rows, static_cast<std::int32_t>(steps));
    }
    table.rows.push_back(RunRow(input, static_cast<std::int32_t>(steps)));
  }
  return {std::move(table), ""};
}

RuleErrors ErrorsOfRow(const ConvergenceTable& table, std::size_t k) {
  const TableRow& row = table.rows[k];
  RuleErrors errors;
  if (!row.answer.ok) {
    return errors;
  }
  if (table.exact.kind == ExactKind::Value) {
    errors.actual = true;
    errors.closed = row.closed - table.exact.value;
    errors.open = row.open - table.exact.value;
    errors.interpolated = row.interpolated - table.exact.value;
    return errors;
  }
  const Real spread = row.closed - row.open;
  errors.closed = 2 * spread / 3;
  errors.open = -spread / 3;
  if (k >= 1 && table.rows[k - 1].answer.ok) {
    errors.interpolated = (table.rows[k - 1].interpolated - row.interpolated) / 15;
  }
  return errors;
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
