// The convergence table: the observed orders and the Romberg value on smooth and singular
// integrands, failing rows, and the table's two layouts.
#include "tools/convergence_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "numtext/number_text.h"
#include "tests/tools/run_process.h"

namespace integrale {
namespace {

// The cells of the last row: 6, 7, 8 are the observed orders, 9 the Romberg value.
Real Cell(const TableText& text, std::size_t row, std::size_t column) {
  return ParseRealText(text.rows.at(row).at(column));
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
    const TableText text = TableCells(*outcome.table);
    ASSERT_EQ(6u, text.rows.size()) << c.name;
    EXPECT_NEAR(c.closed_order, Cell(text, 5, 6), 0.05L) << c.name;
    EXPECT_NEAR(c.open_order, Cell(text, 5, 7), 0.05L) << c.name;
    if (c.simpson_order != 0) {
      EXPECT_NEAR(c.simpson_order, Cell(text, 5, 8), 0.05L) << c.name;
    } else {
      EXPECT_EQ("n.d.", text.rows[5][8]) << c.name << ": no differences left";
    }
  }
}

TEST(ConvergenceTable, EstimatesRombergAndTrueErrorsOnTheGaussIntegral) {
  const TableOutcome outcome = RunConvergenceTable({"3", "", "-1", "1", "4"}, 4, nullptr);
  ASSERT_TRUE(outcome.table);
  const ConvergenceTable& table = *outcome.table;
  const TableText text = TableCells(table);
  ASSERT_EQ(5u, text.rows.size());
  EXPECT_EQ("1.49364826562485", text.rows[0][10]);
  for (std::size_t k = 0; k < table.rows.size(); ++k) {
    const RuleErrors errors = ErrorsOfRow(table, k);
    ASSERT_TRUE(errors.actual);
    // The free estimates agree with the true errors to about the leading digit.
    EXPECT_NEAR(1, Cell(text, k, 4) / Cell(text, k, 11), 0.01L) << "row " << k;
    EXPECT_NEAR(1, Cell(text, k, 5) / Cell(text, k, 12), 0.02L) << "row " << k;
    EXPECT_NEAR(static_cast<double>(*errors.closed), static_cast<double>(Cell(text, k, 11)),
                1e-2 * std::fabs(static_cast<double>(*errors.closed)));
  }
  // Romberg from N = 32 and 64 is within 1E-12 of the true value.
  EXPECT_NEAR(1.4936482656248540508L, Cell(text, 4, 9), 1e-12L);
  EXPECT_EQ("n.d.", text.rows[0][9]);
}

TEST(ConvergenceTable, FailingRowsAndInputErrors) {
  const TableOutcome failing = RunConvergenceTable({"2", "", "0", "1", "4"}, 2, nullptr);
  ASSERT_TRUE(failing.table);
  const TableText text = TableCells(*failing.table);
  ASSERT_EQ(3u, text.rows.size());
  for (const auto& row : text.rows) {
    ASSERT_EQ(2u, row.size());
    EXPECT_EQ("Invalid floating point operation.", row[1]);
  }
  // On [-1, 3] the node 0 comes with N = 2 and stays in every finer row; N = 1 misses it.
  const TableOutcome partly = RunConvergenceTable({"2", "", "-1", "3", "1"}, 2, nullptr);
  ASSERT_TRUE(partly.table);
  const TableText partly_text = TableCells(*partly.table);
  EXPECT_EQ(14u, partly_text.rows[0].size());
  EXPECT_EQ(2u, partly_text.rows[1].size());
  EXPECT_EQ(2u, partly_text.rows[2].size());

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
  const TableText text = TableCells(*outcome.table);
  const std::string tsv = TabSeparatedTable(text);
  EXPECT_EQ(0u, tsv.find("N\tT chiusa\tM aperta\tS interpolato\tstima err. T\tstima err. M\t"
                         "ordine T\tordine M\tordine S\tRomberg S\tvalore esatto\terrore T\t"
                         "errore M\terrore S\n"));
  EXPECT_NE(std::string::npos, tsv.find("\n2\tInvalid floating point operation.\n"));
  // Aligned: every full line has the width of the header, the numbers end under their titles.
  const std::string aligned = AlignedTable(text);
  const std::size_t header_end = aligned.find('\n');
  const std::size_t first_end = aligned.find('\n', header_end + 1);
  EXPECT_EQ(header_end, first_end - header_end - 1);
  EXPECT_NE(std::string::npos, aligned.find("\n2  Invalid floating point operation.\n"));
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
}

}  // namespace
}  // namespace integrale
