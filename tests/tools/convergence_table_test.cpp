// The convergence table's texts: the observed orders and the Romberg value on smooth and
// singular integrands, failing rows, the table's layouts, its exact cells and its JSON.
#include "tools/convergence_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "numtext/number_text.h"
#include "tests/tools/run_process.h"
#include "tools/table_text.h"

namespace integrale {
namespace {

// The place of a column in the text by its header.
std::size_t Column(const TableText& text, std::string_view header) {
  const auto at = std::find(text.header.begin(), text.header.end(), header);
  EXPECT_NE(text.header.end(), at) << header;
  return static_cast<std::size_t>(at - text.header.begin());
}

std::string CellText(const TableText& text, std::size_t row, std::string_view header) {
  return text.rows.at(row).at(Column(text, header));
}

Real Cell(const TableText& text, std::size_t row, std::string_view header) {
  return ParseRealText(CellText(text, row, header));
}

TEST(ConvergenceTable, ObservedOrdersRevealTheIntegrand) {
  struct Case {
    const char* name;
    CaseInput input;
    Real closed_order;
    Real open_order;
    Real simpson_order;
  };
  const Case cases[] = {
      {"smooth: exp(-x^2) on [0, 1]", {"3", "", "0", "1", "4"}, 2, 2, 4},
      {"smooth: atan(x)/ln(2 + x^2) on [0, 3]", {"4", "", "0", "3", "8"}, 2, 2, 4},
      {"x^3, which Simpson's rule integrates exactly, on [1, 2]",
       {"5", "3", "1", "2", "4"},
       2,
       2,
       0},
      {"the root's derivative is infinite at 2: order 1.5",
       {"1", "", "0", "2", "16"},
       1.5L,
       1.5L,
       1.5L},
  };
  for (const Case& c : cases) {
    const TableOutcome outcome = RunConvergenceTable(c.input, 5, nullptr);
    ASSERT_TRUE(outcome.table) << c.name;
    const TableText text = TableCells(*outcome.table, NumberStyle::Window);
    ASSERT_EQ(6u, text.rows.size()) << c.name;
    EXPECT_NEAR(c.closed_order, Cell(text, 5, "ordine T"), 0.05L) << c.name;
    EXPECT_NEAR(c.open_order, Cell(text, 5, "ordine M"), 0.05L) << c.name;
    if (c.simpson_order != 0) {
      EXPECT_NEAR(c.simpson_order, Cell(text, 5, "ordine S"), 0.05L) << c.name;
    } else {
      EXPECT_EQ("n.d.", CellText(text, 5, "ordine S")) << c.name << ": no differences left";
    }
  }
}

TEST(ConvergenceTable, EstimatesRombergAndTrueErrorsOnTheGaussIntegral) {
  const TableOutcome outcome = RunConvergenceTable({"3", "", "-1", "1", "4"}, 4, nullptr);
  ASSERT_TRUE(outcome.table);
  const ConvergenceTable& table = *outcome.table;
  const TableText text = TableCells(table, NumberStyle::Window);
  ASSERT_EQ(5u, text.rows.size());
  EXPECT_EQ("1.49364826562485", CellText(text, 0, "valore esatto"));
  for (std::size_t k = 0; k < table.rows.size(); ++k) {
    const RuleErrors errors = ErrorsOfRow(table, k);
    ASSERT_TRUE(errors.actual);
    // The free estimates agree with the true errors to about the leading digit.
    EXPECT_NEAR(1, Cell(text, k, "stima err. T") / Cell(text, k, "errore T"), 0.01L) << k;
    EXPECT_NEAR(1, Cell(text, k, "stima err. M") / Cell(text, k, "errore M"), 0.02L) << k;
    EXPECT_NEAR(static_cast<double>(*errors.closed), static_cast<double>(Cell(text, k, "errore T")),
                1e-2 * std::fabs(static_cast<double>(*errors.closed)));
  }
  // Romberg from N = 32 and 64 is within 1E-12 of the true value.
  EXPECT_NEAR(1.4936482656248540508L, Cell(text, 4, "Romberg S"), 1e-12L);
  EXPECT_EQ("n.d.", CellText(text, 0, "Romberg S"));
  EXPECT_EQ("n.d.", CellText(text, 0, "stima err. S")) << "no row before it";
}

// S's estimate (S(N/2) − S(N))/15 stands for S − I, as the other errors do: it has their sign,
// in the window's style, in full and in the JSON, whether S lies above or below the integral.
TEST(ConvergenceTable, TheEstimateOfSHasTheSignOfItsError) {
  struct Case {
    const char* name;
    CaseInput input;
    Real sign;  // of S − I
  };
  const Case cases[] = {
      {"exp(-x^2) on [-1, 1]: S above", {"3", "", "-1", "1", "4"}, 1},
      {"the root on [0, 1]: S below", {"1", "", "0", "1", "4"}, -1},
  };
  for (const Case& c : cases) {
    const TableOutcome outcome = RunConvergenceTable(c.input, 3, nullptr);
    ASSERT_TRUE(outcome.table) << c.name;
    const ConvergenceTable& table = *outcome.table;
    const TableText window = TableCells(table, NumberStyle::Window);
    const TableText exact = TableCells(table, NumberStyle::Exact);
    const nlohmann::json document = nlohmann::json::parse(TableJson(table, outcome.values));
    for (std::size_t k = 1; k < table.rows.size(); ++k) {
      const std::string row = std::string(c.name) + ", row " + std::to_string(k);
      const Real error = Cell(window, k, "errore S");
      const Real estimate = Cell(window, k, "stima err. S");
      EXPECT_EQ(c.sign, std::copysign(1.0L, error)) << row;
      EXPECT_NEAR(1, estimate / error, 0.05L) << row;
      EXPECT_EQ(c.sign, std::copysign(1.0L, Cell(exact, k, "stima err. S"))) << row;
      const std::string json = document.at("righe").at(k).at("stima_errore_S");
      EXPECT_EQ(CellText(exact, k, "stima err. S"), json) << row;
    }
  }
}

TEST(ConvergenceTable, FailingRowsAndInputErrors) {
  const TableOutcome failing = RunConvergenceTable({"2", "", "0", "1", "4"}, 2, nullptr);
  ASSERT_TRUE(failing.table);
  const TableText text = TableCells(*failing.table, NumberStyle::Window);
  ASSERT_EQ(3u, text.rows.size());
  for (const auto& row : text.rows) {
    ASSERT_EQ(text.header.size(), row.size());
    EXPECT_EQ("Invalid floating point operation.", row.back());
    for (std::size_t c = 1; c + 1 < row.size(); ++c) {
      EXPECT_EQ("", row[c]) << "column " << c << " of a failing row";
    }
  }
  // On [-1, 3] the node 0 comes with N = 2 and stays in every finer row; N = 1 misses it.
  const TableOutcome partly = RunConvergenceTable({"2", "", "-1", "3", "1"}, 2, nullptr);
  ASSERT_TRUE(partly.table);
  const TableText partly_text = TableCells(*partly.table, NumberStyle::Window);
  EXPECT_EQ("", partly_text.rows[0].back());
  EXPECT_EQ("Invalid floating point operation.", partly_text.rows[1].back());
  EXPECT_EQ("Invalid floating point operation.", partly_text.rows[2].back());

  const TableOutcome bad = RunConvergenceTable({"3", "", "uno", "1", "4"}, 2, nullptr);
  EXPECT_FALSE(bad.table);
  EXPECT_EQ("'uno' is not a valid floating point value.", bad.input_error);

  // A negative N makes no interior evaluation, so its rows are quick to run; doubling
  // -1500000000 leaves 32 bits at once.
  const TableOutcome wide = RunConvergenceTable({"3", "", "0", "1", "-1500000000"}, 3, nullptr);
  ASSERT_TRUE(wide.table);
  EXPECT_TRUE(wide.table->cut_short);
  EXPECT_EQ(1u, wide.table->rows.size());
}

TEST(ConvergenceTable, AlignedAndTabSeparatedLayouts) {
  const TableOutcome outcome = RunConvergenceTable({"2", "", "-1", "3", "1"}, 2, nullptr);
  ASSERT_TRUE(outcome.table);
  const TableText text = TableCells(*outcome.table, NumberStyle::Window);
  const std::string tsv = TabSeparatedTable(text);
  EXPECT_EQ(0u, tsv.find("N\tT chiusa\tM aperta\tS interpolato\tstima err. T\tstima err. M\t"
                         "stima err. S\tordine T\tordine M\tordine S\tRomberg S\tvalore esatto\t"
                         "errore T\terrore M\terrore S\terrore\n"));
  EXPECT_NE(std::string::npos,
            tsv.find("\n2" + std::string(14, '\t') + "\tInvalid floating point operation.\n"));
  // Rectangular: every line has the header's fields, the computed row an empty error field.
  std::size_t start = 0;
  for (std::size_t end = tsv.find('\n'); end != std::string::npos;
       start = end + 1, end = tsv.find('\n', start)) {
    const std::string line = tsv.substr(start, end - start);
    EXPECT_EQ(15, std::count(line.begin(), line.end(), '\t')) << line;
  }
  // Aligned: every full line has the width of the header, the numbers end under their titles.
  const std::string aligned = AlignedTable(text);
  const std::size_t header_end = aligned.find('\n');
  const std::size_t first_end = aligned.find('\n', header_end + 1);
  EXPECT_EQ(header_end, first_end - header_end - 1);
  EXPECT_NE(std::string::npos, aligned.find("\n2  Invalid floating point operation.\n"));
}

Real ReadBack(const std::string& text) {
  char* end = nullptr;
  const Real value = std::strtold(text.c_str(), &end);
  EXPECT_EQ('\0', *end) << text;
  return value;
}

TEST(ConvergenceTable, ExactCellsAndTheJsonDocumentHoldEveryBit) {
  const TableOutcome outcome = RunConvergenceTable({"3", "", "-1", "1", "4"}, 3, nullptr);
  ASSERT_TRUE(outcome.table);
  const ConvergenceTable& table = *outcome.table;
  const TableText text = TableCells(table, NumberStyle::Exact);
  const nlohmann::json document = nlohmann::json::parse(TableJson(table, outcome.values));
  const Real exact = table.true_value.value;
  ASSERT_EQ(4u, document.at("righe").size());
  EXPECT_EQ(exact, ReadBack(document.at("valore_esatto")));
  EXPECT_EQ("valore", document.at("tipo_valore_esatto"));
  EXPECT_EQ(3, document.at("funzione"));
  EXPECT_EQ(-1, ReadBack(document.at("a")));
  for (std::size_t k = 0; k < table.rows.size(); ++k) {
    const ConvergenceRow& row = table.rows[k];
    const Real closed = *row.outcome.closed;
    const nlohmann::json& cells = document.at("righe").at(k);
    EXPECT_EQ(row.steps, cells.at("N"));
    EXPECT_EQ(closed, ReadBack(CellText(text, k, "T chiusa"))) << "row " << k;
    EXPECT_EQ(*row.outcome.interpolated, ReadBack(CellText(text, k, "S interpolato"))) << k;
    EXPECT_EQ(exact, ReadBack(CellText(text, k, "valore esatto"))) << "row " << k;
    // The sign of an error: the rule's value less the true one.
    EXPECT_EQ(closed - exact, ReadBack(CellText(text, k, "errore T"))) << "row " << k;
    EXPECT_EQ(*row.outcome.open, ReadBack(cells.at("M"))) << "row " << k;
    EXPECT_EQ(*row.outcome.interpolated - exact, ReadBack(cells.at("errore_S")));
    EXPECT_EQ(k < 2, cells.at("ordine_T").is_null()) << "row " << k;
    EXPECT_EQ(k < 1, cells.at("romberg_S").is_null()) << "row " << k;
    EXPECT_EQ(k < 1, cells.at("stima_errore_S").is_null()) << "row " << k;
  }
  EXPECT_NEAR(2, ReadBack(document.at("righe").at(3).at("ordine_M")), 0.05L);

  const TableOutcome failing = RunConvergenceTable({"2", "", "0", "1", "4"}, 1, nullptr);
  ASSERT_TRUE(failing.table);
  const nlohmann::json failed = nlohmann::json::parse(TableJson(*failing.table, failing.values));
  EXPECT_EQ("EInvalidOp", failed.at("righe").at(1).at("errore").at("classe"));
  EXPECT_EQ("Invalid floating point operation.", failed.at("righe").at(1).at("errore").at("testo"));
  // 1/x over [-1, 2] with N = 1 misses 0, but the integral diverges.
  const TableOutcome divergent = RunConvergenceTable({"5", "-1", "-1", "2", "1"}, 0, nullptr);
  ASSERT_TRUE(divergent.table);
  const nlohmann::json unknown =
      nlohmann::json::parse(TableJson(*divergent.table, divergent.values));
  EXPECT_TRUE(unknown.at("valore_esatto").is_null());
  EXPECT_EQ("divergente", unknown.at("tipo_valore_esatto"));
  EXPECT_EQ(-1, unknown.at("esponente"));
  EXPECT_TRUE(unknown.at("righe").at(0).at("errore_T").is_null());
}

TEST(ConvergenceTable, FromTheCommandLine) {
  using testing::RunProcess;
  const auto table = RunProcess(
      INTEGRALE_CLI, {"-f", "3", "-a", "-1", "-b", "1", "-N", "10", "--tabella", "2", "--tsv"});
  EXPECT_EQ(0, table.exit_code);
  EXPECT_EQ("", table.err);
  EXPECT_NE(std::string::npos,
            table.out.find("\n10\t1.48873667952733\t1.49610650499966\t1.49364989650889\t"));
  const auto bad = RunProcess(INTEGRALE_CLI, {"-f", "3", "-a", "", "-b", "1", "--tabella", "2"});
  EXPECT_EQ(1, bad.exit_code);
  EXPECT_EQ("", bad.out);
  EXPECT_EQ("'' is not a valid floating point value.\n", bad.err);
  // K = 30, the top of its range: 31 rows, N = 0 in each, so that every row fails at once.
  const auto widest =
      RunProcess(INTEGRALE_CLI, {"-a", "0", "-b", "1", "-N", "0", "--tabella", "30", "--tsv"});
  EXPECT_EQ(0, widest.exit_code);
  EXPECT_EQ("", widest.err);
  // A failing row keeps every column, empty but for the last: the error's text.
  const std::string failed_row =
      "\n0" + std::string(15, '\t') + "Floating point division by zero.\n";
  std::size_t rows = 0;
  for (std::size_t at = widest.out.find(failed_row); at != std::string::npos;
       at = widest.out.find(failed_row, at + 1)) {
    ++rows;
  }
  EXPECT_EQ(31u, rows);
}

}  // namespace
}  // namespace integrale

namespace integrale {
namespace {

// The five written as expressions give their choices' tables byte for byte, true values
// included; the JSON document names the expression in place of the choice and the exponent.
TEST(ConvergenceTable, TheFiveWrittenAsExpressionsGiveTheirChoicesTables) {
  using testing::RunProcess;
  struct Case {
    const char* expression;
    std::vector<std::string> choice;
    const char* lower;
    const char* upper;
  };
  const Case cases[] = {
      {"sqrt(4-x*x)", {"-f", "1"}, "0", "1.5"},
      {"sin(x)/x", {"-f", "2"}, "0.5", "3"},
      {"sin(x)/x", {"-f", "2"}, "-50", "-1"},
      {"exp(-x^2)", {"-f", "3"}, "-1", "1"},
      {"atan(x)/ln(2+x*x)", {"-f", "4"}, "-3", "5"},
      {"x^7", {"-f", "5", "-n", "7"}, "0", "2"},
      {"x^-2", {"-f", "5", "-n", "-2"}, "1", "4"},
      {"sin(x)/x", {"-f", "2"}, "0", "1"},  // every row fails
  };
  for (const Case& c : cases) {
    for (const char* style : {"", "--esatto", "--tsv", "--json"}) {
      std::vector<std::string> tail = {"-a", c.lower, "-b", c.upper, "-N", "5", "--tabella", "4"};
      if (*style != '\0') {
        tail.emplace_back(style);
      }
      std::vector<std::string> as_choice = c.choice;
      as_choice.insert(as_choice.end(), tail.begin(), tail.end());
      std::vector<std::string> as_expression = {"-e", c.expression};
      as_expression.insert(as_expression.end(), tail.begin(), tail.end());
      const auto want = RunProcess(INTEGRALE_CLI, as_choice);
      const auto got = RunProcess(INTEGRALE_CLI, as_expression);
      const std::string name = std::string(c.expression) + " from " + c.lower + " " + style;
      EXPECT_EQ(0, got.exit_code) << name;
      EXPECT_EQ(want.err, got.err) << name;
      if (std::string_view(style) != "--json") {
        EXPECT_EQ(want.out, got.out) << name;
        continue;
      }
      nlohmann::ordered_json want_json = nlohmann::ordered_json::parse(want.out);
      nlohmann::ordered_json got_json = nlohmann::ordered_json::parse(got.out);
      EXPECT_EQ(c.expression, got_json.at("espressione")) << name;
      EXPECT_EQ("espressione", got_json.begin().key()) << name;
      EXPECT_FALSE(got_json.contains("funzione")) << name;
      EXPECT_FALSE(got_json.contains("esponente")) << name;
      got_json.erase("espressione");
      want_json.erase("funzione");
      want_json.erase("esponente");
      EXPECT_EQ(want_json.dump(), got_json.dump()) << name;
    }
  }
}

// Where the quadrature cannot vouch for the expression's integral, the table says "n.d." and
// measures no error against it, the JSON and standard error say why; where the choice knows why
// there is none, the expression does not.
TEST(ConvergenceTable, AnExpressionsTrueValueOnlyWhereItIsVouchedFor) {
  using testing::RunProcess;
  struct Case {
    const char* expression;
    const char* lower;
    const char* upper;
    const char* reason;
    const char* note;
  };
  const Case cases[] = {
      // a pole inside: the pieces about it never converge
      {"1/x", "-1", "2", "incerto", "la quadratura non lo garantisce"},
      // ever faster oscillation at 0, between nodes
      {"sin(1/x)", "-1", "2", "incerto", "la quadratura non lo garantisce"},
      // not real beyond 2: the choice says "nessuno"
      {"sqrt(4-x*x)", "0", "3", "non reale", "la funzione non è reale o non è finita in un nodo"},
  };
  for (const Case& c : cases) {
    const auto tsv = RunProcess(INTEGRALE_CLI, {"-e", c.expression, "-a", c.lower, "-b", c.upper,
                                                "-N", "6", "--tabella", "1", "--tsv"});
    ASSERT_EQ(0, tsv.exit_code) << c.expression << tsv.err;
    const std::size_t first_row = tsv.out.find('\n') + 1;
    const std::string row = tsv.out.substr(first_row, tsv.out.find('\n', first_row) - first_row);
    const bool computed = row.back() != '.';
    if (computed) {
      EXPECT_TRUE(row.ends_with("\tn.d.\tn.d.\tn.d.\tn.d.\t")) << c.expression << row;
    }
    const auto json = RunProcess(INTEGRALE_CLI, {"-e", c.expression, "-a", c.lower, "-b", c.upper,
                                                 "-N", "6", "--tabella", "1", "--json"});
    const nlohmann::json document = nlohmann::json::parse(json.out);
    EXPECT_TRUE(document.at("valore_esatto").is_null()) << c.expression;
    EXPECT_EQ("n.d.", document.at("tipo_valore_esatto")) << c.expression;
    EXPECT_EQ(c.reason, document.at("motivo_valore_esatto")) << c.expression;
    EXPECT_EQ(0u, tsv.err.find(std::string("integrale-cli: valore esatto n.d.: ") + c.note))
        << c.expression << tsv.err;
    EXPECT_EQ(tsv.err, json.err) << c.expression;
  }
}

// The true value within its time, --limite-esatto: past it "n.d." with the reason "tempo" and a
// note that names the option; a value, where there is one, has no reason. A kink cut, a wide
// hump and many periods have values now.
TEST(ConvergenceTable, TheTrueValueKeepsItsTimeAndSaysWhy) {
  using testing::RunProcess;
  std::string tower = "x";
  for (int i = 1; i < 2047; ++i) {
    tower += "^x";
  }
  struct Case {
    std::string expression;
    const char* lower;
    const char* upper;
    std::vector<std::string> budget;
    const char* value;  // the exact text, or nullptr for none
    const char* reason;
  };
  const Case cases[] = {
      {tower, "0.5", "1", {"--limite-esatto", "0.001"}, nullptr, "tempo"},
      {"abs(x)", "-1", "2", {}, "2.5", nullptr},
      {"1/(1+x^2)", "-100", "100", {"--lim=10"}, "3.121593320216462762", nullptr},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-e",    c.expression, "-a", c.lower, "-b",
                                     c.upper, "--tabella",  "1",  "--json"};
    args.insert(args.end(), c.budget.begin(), c.budget.end());
    const auto got = RunProcess(INTEGRALE_CLI, args);
    const std::string name = c.expression.substr(0, 10);
    ASSERT_EQ(0, got.exit_code) << name << got.err;
    const nlohmann::json document = nlohmann::json::parse(got.out);
    EXPECT_FALSE(document.at("interrotta")) << name;
    if (c.value == nullptr) {
      EXPECT_TRUE(document.at("valore_esatto").is_null()) << name;
      EXPECT_EQ(c.reason, document.at("motivo_valore_esatto")) << name;
      EXPECT_EQ("integrale-cli: valore esatto n.d.: non trovato in 0.001 s (--limite-esatto)\n",
                got.err)
          << name;
    } else {
      EXPECT_EQ(c.value, document.at("valore_esatto")) << name;
      EXPECT_TRUE(document.at("motivo_valore_esatto").is_null()) << name;
      EXPECT_EQ("", got.err) << name;
    }
  }
}

}  // namespace
}  // namespace integrale
