#include "tools/table_text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/errors.h"
#include "commands/error_box_text.h"
#include "numtext/number_text.h"

namespace integrale {

namespace {

const char* const kNotAvailable = "n.d.";

// The error box's text of a failing row, as the window would show it.
std::string ErrorTextOf(const CalculationError& error) {
  return ErrorBoxText(error.message);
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
std::string ExactKindText(TrueValueKind kind) {
  switch (kind) {
    case TrueValueKind::Value:
      return "valore";
    case TrueValueKind::None:
      return "nessuno";
    case TrueValueKind::Divergent:
      return "divergente";
    case TrueValueKind::OutOfRange:
      break;
  }
  return "fuori scala";
}

std::string ExactValueText(const TrueValue& exact, NumberStyle style) {
  return exact.kind == TrueValueKind::Value ? RealText(exact.value, style)
                                            : ExactKindText(exact.kind);
}

std::vector<std::string> RowCells(const ConvergenceTable& table, std::size_t k, std::size_t columns,
                                  NumberStyle style) {
  const ConvergenceRow& row = table.rows[k];
  const CalculationOutcome& outcome = row.outcome;
  std::vector<std::string> cells = {FormatIntegerText(row.steps)};
  if (!outcome.Ok()) {
    cells.resize(columns - 1);
    cells.push_back(ErrorTextOf(*outcome.error));
    return cells;
  }
  // T, M and S as the window writes them, or in full.
  cells.insert(
      cells.end(),
      {RealText(*outcome.closed, style), RealText(*outcome.open, style),
       RealText(*outcome.interpolated, style), OptionalText(row.closed_estimate, style, true),
       OptionalText(row.open_estimate, style, true), OrderText(row.closed_order, style),
       OrderText(row.open_order, style), OrderText(row.interpolated_order, style),
       OptionalText(row.romberg, style, false), ExactValueText(table.true_value, style),
       OptionalText(row.closed_error, style, true), OptionalText(row.open_error, style, true),
       OptionalText(row.interpolated_error, style, true), ""});
  return cells;
}

// The display width of a cell: its UTF-8 code points.
std::size_t Width(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

bool Failed(const std::vector<std::string>& row) {
  return !row.back().empty();
}

nlohmann::ordered_json JsonNumber(const std::optional<Real>& value) {
  return value ? nlohmann::ordered_json(ExactRealText(*value)) : nlohmann::ordered_json(nullptr);
}

}  // namespace

TableText TableCells(const ConvergenceTable& table, NumberStyle style) {
  TableText text;
  text.header = {
      "N",        "T chiusa", "M aperta", "S interpolato", "stima err. T",  "stima err. M",
      "ordine T", "ordine M", "ordine S", "Romberg S",     "valore esatto", "errore T",
      "errore M", "errore S", "errore"};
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

std::string TableJson(const ConvergenceTable& table, const CaseValues& values) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (const ConvergenceRow& row : table.rows) {
    const CalculationOutcome& outcome = row.outcome;
    if (!outcome.Ok()) {
      rows.push_back(
          {{"N", row.steps},
           {"errore",
            {{"classe", outcome.error->class_name}, {"testo", ErrorTextOf(*outcome.error)}}}});
      continue;
    }
    rows.push_back({{"N", row.steps},
                    {"T", ExactRealText(*outcome.closed)},
                    {"M", ExactRealText(*outcome.open)},
                    {"S", ExactRealText(*outcome.interpolated)},
                    {"stima_errore_T", JsonNumber(row.closed_estimate)},
                    {"stima_errore_M", JsonNumber(row.open_estimate)},
                    {"ordine_T", JsonNumber(row.closed_order)},
                    {"ordine_M", JsonNumber(row.open_order)},
                    {"ordine_S", JsonNumber(row.interpolated_order)},
                    {"romberg_S", JsonNumber(row.romberg)},
                    {"errore_T", JsonNumber(row.closed_error)},
                    {"errore_M", JsonNumber(row.open_error)},
                    {"errore_S", JsonNumber(row.interpolated_error)}});
  }
  const bool known = table.true_value.kind == TrueValueKind::Value;
  const nlohmann::ordered_json document = {
      {"funzione", values.choice},
      {"esponente", values.exponent},
      {"a", ExactRealText(values.a)},
      {"b", ExactRealText(values.b)},
      {"valore_esatto",
       known ? nlohmann::ordered_json(ExactRealText(table.true_value.value)) : nullptr},
      {"tipo_valore_esatto", ExactKindText(table.true_value.kind)},
      {"righe", rows},
      {"troncata", table.cut_short}};
  return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace integrale
