// integrale-cli --adattiva against the library's integral to a tolerance on the same integrand and
// limits: the fields read as the window reads them, the words of infinity, the tolerance passed
// on, and the texts of the value, of a failure and of a tolerance out of reach.
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analysis/adaptive_integral.h"
#include "commands/case_expression.h"
#include "numtext/number_text.h"
#include "tests/tools/run_process.h"
#include "tools/number_style.h"

namespace integrale {
namespace {

using testing::ProcessResult;
using testing::RunProcess;

// INTEGRALE_CLI has to be defined by the build as a string: it is the program that the tests here
// start through RunProcess.
const std::string kCli = INTEGRALE_CLI;
constexpr Real kInf = std::numeric_limits<Real>::infinity();

// One integral stated twice: as the arguments for the tool and as the values for the library. The
// two sides meet only in the comparison, so an argument the tool reads wrongly shows up as a
// difference.
struct Integral {
  const char* name;
  std::vector<std::string> args;  // without --adattiva and the style
  CaseIntegrand integrand;        // what the args name, built here without the tool's reading
  Real a, b;
  // A row without --tolleranza keeps the library's default here, and so also checks that the tool
  // falls back to that same default.
  Real tolerance = kDefaultAdaptiveTolerance.relative;
};

CaseIntegrand Expression(const char* text) {
  return CaseIntegrand::OfExpression(CompileCaseExpression(text));
}

std::vector<Integral> Integrals() {
  // Where args and integrand look different, the row states a reading rule: -f 9 stands for choice
  // 5, and an empty -f and -n stand for choice 1 with exponent 0. The signs and the letter case of
  // the words of infinity vary from row to row for the same reason.
  return {
      {"an end-point singularity",
       {"-e", "sin(x)/x", "-a", "0", "-b", "1"},
       Expression("sin(x)/x"),
       0,
       1},
      {"the choice of it", {"-f", "2", "-a", "0", "-b", "1"}, CaseIntegrand::OfChoice(2, 0), 0, 1},
      {"x^n clamped from 9",
       {"-f", "9", "-n", "3", "-a", "0", "-b", "2"},
       CaseIntegrand::OfChoice(5, 3),
       0,
       2},
      {"defaults of choice and exponent",
       {"-f", "", "-n", "", "-a", "0", "-b", "2"},
       CaseIntegrand::OfChoice(1, 0),
       0,
       2},
      {"b below a", {"-e", "x^7", "-a", "2", "-b", "-1"}, Expression("x^7"), 2, -1},
      {"both ends infinite",
       {"-e", "exp(-x^2)", "-a", "-inf", "-b", "INF"},
       Expression("exp(-x^2)"),
       -kInf,
       kInf},
      {"the choice over the whole line",
       {"-f", "3", "-a", "-Infinito", "-b", "+inf"},
       CaseIntegrand::OfChoice(3, 0),
       -kInf,
       kInf},
      {"the upper end infinite",
       {"-e", "1/(1+x^2)", "-a", "1", "-b", "+infinito"},
       Expression("1/(1+x^2)"),
       1,
       kInf},
      {"the lower end infinite",
       {"-e", "exp(x)", "-a", "-inf", "-b", "0"},
       Expression("exp(x)"),
       -kInf,
       0},
      {"from infinity down",
       {"-e", "exp(-x)", "-a", "inf", "-b", "0"},
       Expression("exp(-x)"),
       kInf,
       0},
      {"equal limits", {"-e", "1/x", "-a", "0", "-b", "0"}, Expression("1/x"), 0, 0},
      {"a tolerance of its own",
       {"-e", "exp(-x^2)", "-a", "-1", "-b", "1", "--tolleranza", "1e-6"},
       Expression("exp(-x^2)"),
       -1,
       1,
       1e-6L},
      {"a tolerance in the window's notation, -j ignored",
       {"-f", "3", "-a", "-1", "-b", "1", "--toll=1E-10", "-j", "2"},
       CaseIntegrand::OfChoice(3, 0),
       -1,
       1,
       1e-10L},
  };
}

// Only the relative tolerance is replaced; whatever else AdaptiveTolerance holds stays as its
// default construction leaves it.
AdaptiveOutcome LibraryIntegral(const Integral& c) {
  AdaptiveTolerance tolerance;
  tolerance.relative = c.tolerance;
  return AdaptiveIntegral(c.integrand, c.a, c.b, tolerance);
}

// Takes args by value, so the row keeps its own list and can be run again in another style.
std::vector<std::string> With(std::vector<std::string> args,
                              std::initializer_list<const char*> more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(CliAdaptive, WritesTheLibrarysIntegralInEachStyle) {
  for (const Integral& c : Integrals()) {
    const AdaptiveOutcome want = LibraryIntegral(c);
    // Each row must converge: below, the standard error is expected empty and tolleranza_raggiunta
    // true, which holds only for a reached tolerance.
    ASSERT_TRUE(want.Ok() && want.reached) << c.name;
    // Guards the row itself: if the default tolerance took the same number of evaluations, a tool
    // that dropped the option could still print the expected texts.
    if (c.tolerance != kDefaultAdaptiveTolerance.relative) {
      Integral by_default = c;
      by_default.tolerance = kDefaultAdaptiveTolerance.relative;
      EXPECT_NE(want.evaluations, LibraryIntegral(by_default).evaluations)
          << c.name << ": the row does not tell a lost --tolleranza";
    }
    const std::string method(AdaptiveMethodName(want.method));
    const std::string evaluations = std::to_string(want.evaluations);
    // Without a style option the value goes through FormatRealText, but the error estimate goes
    // through DifferenceText, so the two are not interchangeable here.
    const ProcessResult window = RunProcess(kCli, With(c.args, {"--adattiva"}));
    EXPECT_EQ(0, window.exit_code) << c.name;
    EXPECT_EQ("", window.err) << c.name;
    EXPECT_EQ("INTEGRALE(Quadratura adattiva)= " + FormatRealText(want.value) +
                  "\nErrore stimato = " + DifferenceText(want.error, NumberStyle::Window) +
                  "\nValutazioni = " + evaluations + "\nMetodo = " + method + "\n",
              window.out)
        << c.name;
    // With --esatto both numbers go through ExactRealText, which also tells apart values whose
    // rounded window texts are equal.
    const ProcessResult exact = RunProcess(kCli, With(c.args, {"--adattiva", "--esatto"}));
    EXPECT_EQ("INTEGRALE(Quadratura adattiva)= " + ExactRealText(want.value) +
                  "\nErrore stimato = " + ExactRealText(want.error) +
                  "\nValutazioni = " + evaluations + "\nMetodo = " + method + "\n",
              exact.out)
        << c.name;
    // Here --json comes before --adattiva, and in the later tests after it, so neither order may
    // matter to the tool.
    const ProcessResult json = RunProcess(kCli, With(c.args, {"--json", "--adattiva"}));
    EXPECT_EQ(0, json.exit_code) << c.name;
    const nlohmann::json document = nlohmann::json::parse(json.out);
    // The Reals are compared as strings, not as JSON numbers; JSON has no number for the infinite
    // limits of some rows. The count of evaluations is a plain number.
    EXPECT_EQ(ExactRealText(c.a), document.at("a")) << c.name;
    EXPECT_EQ(ExactRealText(c.b), document.at("b")) << c.name;
    EXPECT_EQ(ExactRealText(c.tolerance), document.at("tolleranza")) << c.name;
    EXPECT_EQ(ExactRealText(want.value), document.at("valore")) << c.name;
    EXPECT_EQ(ExactRealText(want.error), document.at("stima_errore")) << c.name;
    EXPECT_EQ(want.evaluations, document.at("valutazioni")) << c.name;
    EXPECT_EQ(method, document.at("metodo")) << c.name;
    EXPECT_EQ(true, document.at("tolleranza_raggiunta")) << c.name;
    EXPECT_FALSE(document.contains("errore")) << c.name;
    // Choice() is null for an integrand made from an expression. For a choice, the document is
    // held against the values the integrand was built from, so the row given -f 9 expects 5.
    if (c.integrand.Choice() != nullptr) {
      EXPECT_EQ(c.integrand.Choice()->choice, document.at("funzione")) << c.name;
      EXPECT_EQ(c.integrand.Choice()->exponent, document.at("esponente")) << c.name;
    } else {
      EXPECT_EQ(c.integrand.Name(), document.at("espressione")) << c.name;
    }
  }
}

// A failing integrand is a failing calculation: the error box's text, the node where the
// integrand failed, code 1; a text that is no number or no expression is the window's error as
// in every mode, and so is a word of infinity outside --adattiva.
TEST(CliAdaptive, FailsAsTheWindowFails) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The node where exp(x) overflows depends on the points the quadrature picks, so it is taken
  // from the library. For 1/(x-0.5) it can only be 0.5 and is written out in the table.
  const AdaptiveOutcome overflow = AdaptiveIntegral(Expression("exp(x)"), 0, kInf);
  // The node is dereferenced while the table is built, so the test has to stop here if there is
  // none.
  ASSERT_TRUE(!overflow.Ok() && overflow.failure->failing_node);
  // A text that cannot be read goes to standard error even with --json, as the +-inf row shows;
  // only a failing calculation becomes a document. Positions in expression messages count from 1:
  // "atan(x" has 6 characters, so the missing bracket is at 7.
  const Case cases[] = {
      {{"-e", "1/(x-0.5)", "-a", "0", "-b", "1", "--adattiva"},
       "Floating point division by zero.\nnodo che fallisce: x = 0.5\n"},
      {{"-e", "exp(x)", "-a", "0", "-b", "inf", "--adattiva"},
       "Floating point overflow.\nnodo che fallisce: x = " +
           FormatRealText(*overflow.failure->failing_node) + "\n"},
      {{"-e", "exp(x)", "-a", "0", "-b", "inf", "--adattiva", "--esatto"},
       "Floating point overflow.\nnodo che fallisce: x = " +
           ExactRealText(*overflow.failure->failing_node) + "\n"},
      {{"-f", "3", "-a", "abc", "-b", "1", "--adattiva"},
       "'abc' is not a valid floating point value.\n"},
      {{"-f", "3", "-a", "0", "-b", "", "--adattiva"}, "'' is not a valid floating point value.\n"},
      {{"-f", "3", "-a", " inf", "-b", "1", "--adattiva"},
       "' inf' is not a valid floating point value.\n"},
      {{"-f", "3", "-a", "+-inf", "-b", "1", "--adattiva", "--json"},
       "'+-inf' is not a valid floating point value.\n"},
      {{"-f", "3", "-a", "0", "-b", "infinity", "--adattiva"},
       "'infinity' is not a valid floating point value.\n"},
      {{"-f", "x", "-a", "inf", "-b", "1", "--adattiva"}, "'x' is not a valid integer value.\n"},
      {{"-f", "1", "-n", "1.5", "-a", "0", "-b", "1", "--adattiva"},
       "'1.5' is not a valid integer value.\n"},
      {{"-e", "atan(x", "-a", "0", "-b", "1", "--adattiva"},
       "espressione non valida: manca «)» alla posizione 7.\n"},
      {{"-f", "3", "-a", "0", "-b", "inf"}, "'inf' is not a valid floating point value.\n"},
      {{"-f", "3", "-a", "-inf", "-b", "0", "--tabella", "1"},
       "'-inf' is not a valid floating point value.\n"},
  };
  for (const Case& c : cases) {
    const ProcessResult got = RunProcess(kCli, c.args);
    EXPECT_EQ(1, got.exit_code) << c.err;
    // Nothing may be printed before the failure is known, not even the heading of the result.
    EXPECT_EQ("", got.out) << c.err;
    EXPECT_EQ(c.err, got.err);
  }
}

// With --json a failing calculation moves to standard output and leaves standard error empty, but
// the exit code stays 1.
TEST(CliAdaptive, AFailureInJsonIsTheDocumentsError) {
  const ProcessResult got =
      RunProcess(kCli, {"-e", "1/(x-0.5)", "-a", "0", "-b", "1", "--adattiva", "--json"});
  EXPECT_EQ(1, got.exit_code);
  EXPECT_EQ("", got.err);
  const nlohmann::json document = nlohmann::json::parse(got.out);
  EXPECT_EQ("1/(x-0.5)", document.at("espressione"));
  // The whole object is compared, so an additional key would fail too. Each inner pair starts with
  // a string, which makes nlohmann build an object rather than an array of arrays.
  EXPECT_EQ((nlohmann::json{{"classe", "EZeroDivide"},
                            {"testo", "Floating point division by zero."},
                            {"nodo", "0.5"}}),
            document.at("errore"));
  EXPECT_FALSE(document.contains("valore"));
}

// A tolerance out of reach still gives the value, with a warning and code 0, as the table that
// stops short does.
TEST(CliAdaptive, SaysWhenTheToleranceIsOutOfReach) {
  // A relative 1e-25 is far finer than a 64-bit significand can resolve, about 5e-20, and sin(1/x)
  // oscillates without end towards 0.
  const Integral c = {"",
                      {"-e", "sin(1/x)", "-a", "0", "-b", "1", "--tolleranza", "1e-25"},
                      Expression("sin(1/x)"),
                      0,
                      1,
                      1e-25L};
  const AdaptiveOutcome want = LibraryIntegral(c);
  // Both halves matter: the call must succeed, so that there is a value to print, and must miss
  // the tolerance, so that there is a warning.
  ASSERT_TRUE(want.Ok() && !want.reached);
  const ProcessResult text = RunProcess(kCli, With(c.args, {"--adattiva"}));
  EXPECT_EQ(0, text.exit_code);
  // Position 0 means that the output begins with the value; the lines after it are not compared
  // here.
  EXPECT_EQ(0u, text.out.find("INTEGRALE(Quadratura adattiva)= " + FormatRealText(want.value)))
      << text.out;
  // The value stays on standard output and the warning goes to standard error. The tolerance given
  // as 1e-25 comes back in the window's notation, 1E-25.
  EXPECT_EQ("integrale-cli: tolleranza non raggiunta: errore stimato " +
                DifferenceText(want.error, NumberStyle::Window) + ", tolleranza relativa 1E-25\n",
            text.err);
  const ProcessResult json = RunProcess(kCli, With(c.args, {"--adattiva", "--json"}));
  EXPECT_EQ(0, json.exit_code);
  EXPECT_EQ(false, nlohmann::json::parse(json.out).at("tolleranza_raggiunta"));
}

}  // namespace
}  // namespace integrale
