// integrale-cli and the window agree: every case runs through Calculate in-process and through
// the real executable, and both give the same texts, or the same error at the same step.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analysis/convergence.h"
#include "commands/calculate_command.h"
#include "commands/calculator_case.h"
#include "commands/error_box_text.h"
#include "numtext/number_text.h"
#include "tests/tools/run_process.h"
#include "tools/number_style.h"

namespace integrale {
namespace {

using testing::ProcessResult;
using testing::RunProcess;

// INTEGRALE_CLI comes from the build and must expand to the path of the executable as a string;
// the tests start their processes from this path.
const std::string kCli = INTEGRALE_CLI;

// nullptr: the option is not given at all; "": it is given with an empty text.
struct FieldCase {
  // Used only to label a failed check; it is never passed to Calculate or to the tool.
  const char* name;
  // The five texts below become -f, -n, -a, -b and -N for the tool, and Edit8, Edit1, Edit3, Edit4
  // and Edit5 for the in-process run.
  const char* choice;
  const char* exponent;
  const char* lower;
  const char* upper;
  const char* steps;
  // S = (2M + T) times the Real nearest 1/3 differs here from (2M + T)/3 in its last bit, so
  // that a tool forming S again by a division is caught.
  bool pins_the_third = false;
  // The node where the integrand failed, which the tool writes after the window's error line.
  const char* failing_node = nullptr;
};

// Turns a row into separate option and value arguments. The order -f, -n, -a, -b, -N is relied on
// by TheFiveWrittenAsExpressionsGiveTheirChoicesOutput, which cuts -f and -n off the front by
// position.
std::vector<std::string> Arguments(const FieldCase& c) {
  std::vector<std::string> args;
  const std::pair<const char*, const char*> options[] = {
      {"-f", c.choice}, {"-n", c.exponent}, {"-a", c.lower}, {"-b", c.upper}, {"-N", c.steps}};
  for (const auto& [option, value] : options) {
    // A null pointer drops the option and its value together, while an empty text still passes
    // both, so "-n" followed by "" reaches the tool as an empty argument.
    if (value != nullptr) {
      args.emplace_back(option);
      args.emplace_back(value);
    }
  }
  return args;
}

// What the window shows after one press of "Calcola" on a fresh window with these texts.
ProcessResult WindowAnswer(const FieldCase& c) {
  // The window has no notion of a missing option: its field is simply empty. A null pointer and ""
  // therefore give the same expected answer, although the tool receives different command lines
  // for them.
  const auto text = [](const char* value) { return std::string(value == nullptr ? "" : value); };
  CalculatorFields fields;
  fields.Edit8 = text(c.choice);
  fields.Edit1 = text(c.exponent);
  fields.Edit3 = text(c.lower);
  fields.Edit4 = text(c.upper);
  fields.Edit5 = text(c.steps);
  CalculatorValues values;
  ProcessResult want;
  // Calculate leaves its three results as texts in Edit2, Edit6 and Edit7. They are joined here
  // exactly as the tool prints them, so that the comparison covers the digits, the labels and the
  // line ends.
  try {
    Calculate(fields, values);
    want.exit_code = 0;
    want.out = "INTEGRALE(Formula chiusa)= " + fields.Edit2 +
               "\nINTEGRALE(Formula aperta)= " + fields.Edit6 +
               "\nValore interpolato = " + fields.Edit7 + "\n";
  } catch (const Exception& error) {
    // On an error only the code and the error text are filled in. want.out is not touched, so a
    // tool that printed part of the results before failing would not match.
    want.exit_code = 1;
    want.err = ErrorBoxText(error) + "\n";
    if (c.failing_node != nullptr) {
      want.err += std::string("nodo che fallisce: x = ") + c.failing_node + "\n";
    }
  }
  // Reached after a success and after a caught Exception alike, so that a failed calculation does
  // not hand its floating-point state on to the next one run in this process.
  ResetFloatEnvironment();
  return want;
}

// Kept at namespace scope because the table of cases below stores the pointer from c_str(), which
// is valid only as long as this string lives unchanged.
const std::string kLongText(5000, '7');

TEST(CliCalculate, AgreesWithTheWindowOnEveryStep) {
  // The step numbers in the names give the order of reading: exponent, choice, a, b, N, then the
  // calculation. Each boundary has its row: $A is 10 in hexadecimal, -2147483648 is the least
  // 32-bit N and 2147483648 is one too many. In the failing calculations, x = 3 makes 4 - x*x
  // equal to -5, and 10^5000 is past the largest extended value, about 1.19E4932.
  const FieldCase cases[] = {
      {"the road of one calculation", "3", nullptr, "-1", "1", "10"},
      {"the quarter circle, defaults for choice, exponent and N", nullptr, nullptr, "0", "2",
       nullptr},
      {"given empty texts are the same defaults", "", "", "0", "2", ""},
      {"sin(x)/x away from 0", "2", nullptr, "0.5", "3", "100"},
      {"atan(x)/ln(2+x^2)", "4", nullptr, "-3", "5", "7"},
      {"x^3 with a choice clamped from 9", "9", "3", "0", "2", "4"},
      {"choice clamped from -2", "-2", nullptr, "0", "2", nullptr},
      {"choice 03 and a hexadecimal N", "03", nullptr, "-1", "1", "$A"},
      {"x^-2 away from 0", "5", "-2", "1", "4", "16"},
      {"a above b", "3", nullptr, "1", "-1", "10"},
      {"a equal to b", "1", nullptr, "1", "1", "5"},
      {"negative N", "3", nullptr, "0", "1", "-3"},
      {"the smallest N", "3", nullptr, "0", "1", "-2147483648"},
      {"spaces before numbers", " 3", nullptr, " 0", " 1 ", "  8"},
      {"step 1: a bad exponent stops even an unused one", "1", "abc", "0", "2", "4"},
      {"step 2: a bad choice", "x", nullptr, "0", "2", "4"},
      {"step 2: a choice with a trailing space", "3 ", nullptr, "0", "2", "4"},
      {"step 3: an empty a", "1", nullptr, "", "2", "4"},
      {"step 3: a with a comma", "1", nullptr, "1,5", "2", "4"},
      {"step 4: a bad b", "1", nullptr, "0", "due", "4"},
      {"step 4: an empty b", "1", nullptr, "0", "", "4"},
      {"step 5: a bad N", "1", nullptr, "0", "2", "4.0"},
      {"step 5: N beyond 32 bits", "1", nullptr, "0", "2", "2147483648"},
      {"step 6: N = 0", "3", nullptr, "0", "1", "0"},
      {"step 6: N = 0 with a = b", "3", nullptr, "1", "1", "0"},
      {"step 6: sin(0)/0", "2", nullptr, "0", "1", "4", false, "0"},
      {"step 6: the root beyond 2", "1", nullptr, "0", "3", "4", false, "3"},
      {"step 6: 0 to a negative power", "5", "-1", "0", "1", "4", false, "0"},
      {"step 6: overflow of x^n", "5", "5000", "0", "10", "2", false, "10"},
      {"an over-long text", "1", nullptr, kLongText.c_str(), "2", "4"},
      {"non-ASCII text", "1", nullptr, "\xc3\xa8", "2", "4"},
      {"a text that looks like an option", "1", nullptr, "-b", "2", "4"},
  };
  for (const FieldCase& c : cases) {
    // The expected answer is computed afresh by the same code the window calls, so this table
    // needs no literal results and follows a deliberate change of Calculate by itself.
    const ProcessResult want = WindowAnswer(c);
    const ProcessResult got = RunProcess(kCli, Arguments(c));
    // EXPECT and not ASSERT: a wrong exit code still lets the two texts be compared, and one bad
    // row does not hide the later ones.
    EXPECT_EQ(want.exit_code, got.exit_code) << c.name;
    EXPECT_EQ(want.out, got.out) << c.name;
    EXPECT_EQ(want.err, got.err) << c.name;
  }
}

TEST(CliCalculate, TakesLongAndAttachedForms) {
  // Each row asks for the same calculation, choice 3 from -1 to 1 with N = 10, so one expected
  // output serves for all. The fourth row shows that the last of a repeated option wins: -N 4, -f
  // 1 and -a 5 are each replaced later. Others use unique beginnings such as --funz, --pas and
  // --pa, a closing "--", and thread counts that must leave the result alone.
  const std::vector<std::vector<std::string>> forms = {
      {"--funzione", "3", "--esponente", "", "--a", "-1", "--b", "1", "--passi", "10"},
      {"--funzione=3", "--a=-1", "--b=1", "--passi=10"},
      {"-f3", "-a-1", "-b1", "-N10"},
      {"-N", "4", "-f", "1", "-a", "5", "-a", "-1", "-b", "1", "-N", "10", "-f", "3"},
      {"--funz", "3", "--pas=10", "--a", "-1", "--b=1"},
      {"-a", "-1", "-N", "10", "-b", "1", "-f", "3", "--"},
      {"-f3", "-a", "-1", "-b", "1", "--pa", "10"},
      {"-j", "1", "-f3", "-a", "-1", "-b", "1", "-N10"},
      {"--thread=2", "-f3", "-a", "-1", "-b", "1", "-N10"},
      {"-j256", "-f3", "-a", "-1", "-b", "1", "-N10"},
  };
  for (const std::vector<std::string>& args : forms) {
    const ProcessResult got = RunProcess(kCli, args);
    EXPECT_EQ(0, got.exit_code) << args[0];
    // Written out rather than computed, so that these digits stay fixed even if the library and
    // the tool were to change together. The lines fit each other: (2 * 1.49610650499966 +
    // 1.48873667952733) / 3 gives the third, up to the rounding of the last digit shown.
    EXPECT_EQ(
        "INTEGRALE(Formula chiusa)= 1.48873667952733\nINTEGRALE(Formula aperta)= "
        "1.49610650499966\nValore interpolato = 1.49364989650889\n",
        got.out)
        << args[0];
  }
}

TEST(CliCalculate, RefusesABadCommandLineWithUsageAndCode2) {
  // Besides unknown options and missing values, these rows hold options that are well formed alone
  // but not together, such as --batch with -a, and values just outside their range, such as 31 and
  // -1 for --tabella.
  const std::vector<std::vector<std::string>> lines = {
      {"-x"},
      {"--funzion", "3"},
      {"3"},
      {"-a"},
      {"-a", "0", "-b"},
      {"--tsv", "-a", "0", "-b", "1"},
      {"--batch", "-a", "0"},
      {"--batch", "--tabella", "3"},
      {"--batch", "--grafico", "x.svg"},
      {"-a", "0", "-b", "1", "--tabella", "abc"},
      {"-a", "0", "-b", "1", "--tabella", "31"},
      {"-a", "0", "-b", "1", "--tabella", "-1"},
      {"-a", "0", "-b", "1", "--grafico", ""},
      {"-a", "0", "-b", "1", "--nodi", "esatto"},
  };
  for (const std::vector<std::string>& args : lines) {
    const ProcessResult got = RunProcess(kCli, args);
    // Code 2 is kept for a wrong command line; an input that the calculation itself refuses gives
    // code 1, as in WindowAnswer.
    EXPECT_EQ(2, got.exit_code) << args[0];
    EXPECT_EQ("", got.out) << args[0];
    // The line break before "uso:" is part of the check: a line with the reason has to come before
    // the usage text.
    EXPECT_NE(std::string::npos, got.err.find("\nuso: integrale-cli")) << args[0] << got.err;
  }
}

TEST(CliCalculate, NamesWhatIsWrongWithTheCommandLine) {
  struct Case {
    // The arguments alone, without the name of the program.
    std::vector<std::string> args;
    // Only the words of the reason; the check below adds the "integrale-cli: " in front and the
    // usage after it.
    const char* reason;
  };
  // Some rows pin how an option is named in the answer. A missing value quotes the option as it
  // was typed (--tab), but a bad value uses a fixed name: --thread 257 is reported under -j, and
  // --lim under --limite-esatto. An unknown option loses its attached value, so --funzionex=3
  // becomes --funzionex. The ambiguous rows also fix the order in which the candidates are listed,
  // so a new option that begins with --e or --t changes these texts.
  const Case cases[] = {
      {{"-f", "3", "-b", "1"}, "manca l'opzione -a (l'estremo inferiore)"},
      {{"-a", "0", "--tabella", "2"}, "manca l'opzione -b (l'estremo superiore)"},
      {{"-a", "0", "-b", "1", "-x"}, "opzione sconosciuta: -x"},
      {{"-a", "0", "-b", "1", "--funzionex=3"}, "opzione sconosciuta: --funzionex"},
      {{"-a", "0", "-b", "1", "--e", "3"},
       "opzione ambigua: --e (può essere --esponente, --espressione, --espressioni, --esatto)"},
      {{"-a", "0", "-b", "1", "--espr", "x"},
       "opzione ambigua: --espr (può essere --espressione, --espressioni)"},
      {{"-e", "x", "-f", "2", "-a", "0", "-b", "1"},
       "-e (--espressione) prende il posto di -f e -n: non vanno insieme"},
      {{"-n", "", "--espressione=x", "-a", "0", "-b", "1"},
       "-e (--espressione) prende il posto di -f e -n: non vanno insieme"},
      {{"-e", "x", "-b", "1"}, "manca l'opzione -a (l'estremo inferiore)"},
      {{"-a", "0", "-b", "1", "-e"}, "manca il valore di -e"},
      {{"-e", "x", "-a", "0", "-b", "1", "--espressioni"}, "--espressioni vale solo con --batch"},
      {{"--batch", "-e", "x"},
       "--batch legge i casi dai file o dallo standard input: non vuole -f, -n, -e, -a, -b, -N, "
       "--tabella né --grafico"},
      {{"-a", "0", "-b", "1", "--t", "3"},
       "opzione ambigua: --t (può essere --tabella, --tsv, --tolleranza, --thread)"},
      {{"-a", "0", "-b", "1", "--esatto=si"}, "--esatto non vuole un valore"},
      {{"-a", "0", "-b", "1", "--esa=1"}, "--esatto non vuole un valore"},  // unique, not ambiguous
      {{"-a", "0", "-b"}, "manca il valore di -b"},
      {{"-a", "0", "-b", "1", "--tab"}, "manca il valore di --tab"},
      {{"-a", "0", "-b", "1", "altro"}, "argomento inatteso: altro"},
      {{"-a", "0", "-b", "1", "--", "-N", "3"}, "argomento inatteso: -N"},
      {{"-a", "0", "-b", "1", "--json"}, "--json vale solo con --tabella, --batch o --adattiva"},
      {{"-a", "0", "-b", "1", "--tabella", "2", "--json", "--tsv"},
       "--json e --tsv non vanno insieme"},
      {{"-a", "0", "-b", "1", "--tabella", "31"},
       "--tabella vuole un numero di raddoppi da 0 a 30, non «31»"},
      {{"-a", "0", "-b", "1", "-j", "0"}, "-j vuole un numero di thread da 1 a 256, non «0»"},
      {{"-a", "0", "-b", "1", "--thread", "257"},
       "-j vuole un numero di thread da 1 a 256, non «257»"},
      {{"--batch", "-j", "due"}, "-j vuole un numero di thread da 1 a 256, non «due»"},
      {{"-a", "0", "-b", "1", "-j", ""}, "-j vuole un numero di thread da 1 a 256, non «»"},
      {{"-a", "0", "-b", "1", "--nodi", "es"}, "--nodi vuole «esatti» o «passo», non «es»"},
      {{"--batch", "--no="}, "--nodi vuole «esatti» o «passo», non «»"},
      {{"-a", "0", "-b", "1", "--nodi"}, "manca il valore di --nodi"},
      {{"-a", "0", "-b", "1", "--adattiva", "--tabella", "2"}, "--adattiva non va con --tabella"},
      {{"--grafico", "x.svg", "-a", "0", "-b", "1", "--adattiva"},
       "--adattiva non va con --grafico"},
      {{"-a", "0", "-b", "1", "--adattiva", "--nodi", "passo"}, "--adattiva non va con --nodi"},
      {{"-a", "0", "-b", "1", "-N", "4", "--adattiva"}, "--adattiva non va con -N"},
      {{"--batch", "--adattiva"}, "--adattiva non va con --batch"},
      {{"-a", "0", "-b", "1", "--adattiva", "--tsv"}, "--tsv vale solo con --tabella"},
      {{"-a", "0", "--adattiva"}, "manca l'opzione -b (l'estremo superiore)"},
      {{"-a", "0", "-b", "1", "--tolleranza", "1e-6"}, "--tolleranza vale solo con --adattiva"},
      {{"-a", "0", "-b", "1", "--adattiva", "--tolleranza"}, "manca il valore di --tolleranza"},
      {{"-a", "0", "-b", "1", "--adattiva=si"}, "--adattiva non vuole un valore"},
      {{"-a", "0", "-b", "1", "--adattiva", "--tolleranza", "0"},
       "--tolleranza vuole un numero positivo e finito, non «0»"},
      {{"-a", "0", "-b", "1", "--adattiva", "--tolleranza", "-1e-6"},
       "--tolleranza vuole un numero positivo e finito, non «-1e-6»"},
      {{"-a", "0", "-b", "1", "--adattiva", "--tolleranza", ""},
       "--tolleranza vuole un numero positivo e finito, non «»"},
      {{"-a", "0", "-b", "1", "--adattiva", "--tolleranza", "abc"},
       "--tolleranza vuole un numero positivo e finito, non «abc»"},
      {{"-a", "0", "-b", "1", "--adattiva", "--tolleranza", "1,5"},
       "--tolleranza vuole un numero positivo e finito, non «1,5»"},
      {{"-a", "0", "-b", "1", "--adattiva", "--tolleranza", "inf"},
       "--tolleranza vuole un numero positivo e finito, non «inf»"},
      {{"-a", "0", "-b", "1", "--adattiva", "--tolleranza", "1E5000"},
       "--tolleranza vuole un numero positivo e finito, non «1E5000»"},
      {{"-a", "0", "-b", "1", "--adattiva", "--tolleranza", "1e-6x"},
       "--tolleranza vuole un numero positivo e finito, non «1e-6x»"},
      {{"-a", "0", "-b", "1", "--tabella", "1", "--limite-esatto", "0"},
       "--limite-esatto vuole un numero di secondi maggiore di 0 e al più 86400, non «0»"},
      {{"-a", "0", "-b", "1", "--tabella", "1", "--limite-esatto", "0.0000000001"},
       "--limite-esatto vuole un numero di secondi maggiore di 0 e al più 86400, non "
       "«0.0000000001»"},
      {{"-a", "0", "-b", "1", "--tabella", "1", "--limite-esatto", "1,5"},
       "--limite-esatto vuole un numero di secondi maggiore di 0 e al più 86400, non «1,5»"},
      {{"-a", "0", "-b", "1", "--tabella", "1", "--limite-esatto", "86400.5"},
       "--limite-esatto vuole un numero di secondi maggiore di 0 e al più 86400, non «86400.5»"},
      {{"-a", "0", "-b", "1", "--tabella", "1", "--lim", "5."},
       "--limite-esatto vuole un numero di secondi maggiore di 0 e al più 86400, non «5.»"},
      {{"-a", "0", "-b", "1", "--limite-esatto", "5"}, "--limite-esatto vale solo con --tabella"},
      // A limit that is a constant expression, but not one with x or without a finite value.
      {{"-e", "x", "-a", "0", "-b", "x/2"},
       "-b: «x/2» contiene x: un estremo è un numero o un'espressione costante"},
      {{"-a", "1/0", "-b", "1", "--tabella", "2"},
       "-a: «1/0» non ha un valore finito (Floating point division by zero.)"},
      {{"-a", "0", "-b", "ln(0)", "--adattiva"},
       "-b: «ln(0)» non ha un valore finito (Floating point division by zero.)"},
      {{"-a", "0", "-b", "exp(1E5)"},
       "-b: «exp(1E5)» non ha un valore finito (Floating point "
       "overflow.)"},
  };
  for (const Case& c : cases) {
    const ProcessResult got = RunProcess(kCli, c.args);
    EXPECT_EQ(2, got.exit_code) << c.reason;
    EXPECT_EQ("", got.out) << c.reason;
    // Position 0 means that nothing may come before the program's name, and "\nuso: " right after
    // the reason means that no further words may follow it. A plain search for the reason would
    // accept both.
    EXPECT_EQ(0u, got.err.find("integrale-cli: " + std::string(c.reason) + "\nuso: "))
        << c.reason << "\n"
        << got.err;
  }
}

// The five written as expressions: the same bits and the same errors as their choices.
struct WrittenChoice {
  // Passed to -e as it stands, spaces included; the row with spaces around x, ^ and the
  // parentheses shows that they do not matter.
  const char* expression;
  const char* choice;
  // Null for the choices that have no exponent. It also decides how many arguments are cut off
  // when the command line with -e is built.
  const char* exponent;
};

constexpr WrittenChoice kWrittenChoices[] = {
    {"sqrt(4-x*x)", "1", nullptr},
    {"sqrt(4-x^2)", "1", nullptr},
    {"sin(x)/x", "2", nullptr},
    {"exp(-x*x)", "3", nullptr},
    {"exp(-x^2)", "3", nullptr},
    {"atan(x)/ln(2+x*x)", "4", nullptr},
    {"x^7", "5", "7"},
    {" x ^ ( -2 ) ", "5", "-2"},
    {"arctg(x)/log(2+x**2)", "4", nullptr},
};

// Each pair of limits is run with each expression, so a row that is harmless for one integrand can
// be a trap for another: x = 0 is ordinary for exp(-x*x) but fails in sin(x)/x.
struct Limits {
  const char* lower;
  const char* upper;
  // Null leaves -N out on both sides, so that the default N is compared too.
  const char* steps;
};

// Ordinary cases and each trap: the root beyond 2, sin(0)/0, an overflow of −x·x, x^7 beyond
// the range, 0 to a negative power, N = 0, a bad limit.
constexpr Limits kLimits[] = {
    {"0", "1.5", "7"}, {"-1", "1", "10"},    {"0.5", "3", "100"},  {"0", "3", "4"},
    {"0", "1", "4"},   {"-3", "5", nullptr}, {"0", "1E3000", "2"}, {"1E700", "1E701", "2"},
    {"1", "1", "0"},   {"", "1", "4"},       {"-1E5", "1E5", "9"},
};

TEST(CliCalculate, TheFiveWrittenAsExpressionsGiveTheirChoicesOutput) {
  // The tool is compared with itself, once with -f and once with -e: 9 expressions, 11 pairs of
  // limits and 2 styles make 198 comparisons, each of two processes.
  for (const WrittenChoice& written : kWrittenChoices) {
    for (const Limits& limits : kLimits) {
      // The name stays empty because Arguments does not read it; the label of a failure is built
      // below from the expression and the limits.
      const FieldCase as_choice = {"",           written.choice, written.exponent,
                                   limits.lower, limits.upper,   limits.steps};
      for (const char* style : {"", "--esatto"}) {
        // Built again for each style, because --esatto is appended to both lists below.
        std::vector<std::string> choice_args = Arguments(as_choice);
        std::vector<std::string> expression_args = {"-e", written.expression};
        // Copies everything after the choice and the exponent, since -e together with -f or -n is
        // refused with code 2. For x^7 the list begins -f 5 -n 7 -a, so 2 + 2 arguments are
        // skipped; for sin(x)/x it begins -f 2 -a, so only 2 are.
        expression_args.insert(expression_args.end(),
                               choice_args.begin() + 2 + (written.exponent != nullptr ? 2 : 0),
                               choice_args.end());
        // The empty style has to add nothing at all: an empty argument would still be an argument
        // to the tool.
        if (*style != '\0') {
          choice_args.emplace_back(style);
          expression_args.emplace_back(style);
        }
        const ProcessResult want = RunProcess(kCli, choice_args);
        const ProcessResult got = RunProcess(kCli, expression_args);
        const std::string name = std::string(written.expression) + " over [" + limits.lower + ", " +
                                 limits.upper + "] " + style;
        EXPECT_EQ(want.exit_code, got.exit_code) << name;
        EXPECT_EQ(want.out, got.out) << name;
        // This covers the line with the failing node as well, so the compiled expression must fail
        // at the same x as the built-in choice, not merely with the same error.
        EXPECT_EQ(want.err, got.err) << name;
      }
    }
  }
}

// A text that is no expression is an input error, as a text that is no number: code 1, the
// compiler's words with the error box's period, nothing on standard output; it stops the case
// before any limit is read. The text is never run by a shell.
TEST(CliCalculate, ABadExpressionIsAnInputError) {
  struct Case {
    // A std::string, because some rows are built by repetition: 4097 bytes is one over the limit
    // of 4096, and 201 parentheses are one over the 200 allowed.
    std::string expression;
    // Empty in the row with foo(x). An empty limit is an error of its own, so getting the
    // expression's message there proves that the expression is judged first.
    const char* lower;
    const char* error;
  };
  // Positions start at 1. "exp(-x^2" has 8 characters, so the missing parenthesis is reported at
  // 9. In "π*x+é" the last character is the fifth, although it begins at the sixth byte. The lone
  // byte \xCF is not complete UTF-8 and is shown as an escape instead of a character with a code
  // point.
  const Case cases[] = {
      {"exp(-x^2", "0", "espressione non valida: manca «)» alla posizione 9."},
      {"foo(x)", "", "espressione non valida: nome sconosciuto «foo» alla posizione 1."},
      {"", "0", "espressione non valida: testo vuoto."},
      {"   ", "0", "espressione non valida: testo vuoto."},
      {"$(touch /tmp/integrale-cli-shell)", "0",
       "espressione non valida: carattere non ammesso «$» alla posizione 1."},
      {std::string(4097, 'x'), "0", "espressione non valida: più di 4096 byte."},
      {std::string(201, '(') + "x" + std::string(201, ')'), "0",
       "espressione non valida: più di 200 parentesi annidate alla posizione 201."},
      // Positions count characters; a character is named with its code point.
      {"π*x+é", "0",
       "espressione non valida: carattere non ammesso «é» (U+00E9) alla posizione 5."},
      {"x\xCF", "0", "espressione non valida: carattere non ammesso «\\xCF» alla posizione 2."},
      {"x+.", "0", "espressione non valida: numero non valido «.» alla posizione 3."},
      {"sin(.)", "0", "espressione non valida: numero non valido «.» alla posizione 5."},
  };
  for (const Case& c : cases) {
    // The same text goes through the single call, the table and the drawing, since each of them
    // must stop at the expression with the same words.
    for (const char* job : {"", "--tabella", "--grafico"}) {
      std::vector<std::string> args = {"-e", c.expression, "-a", c.lower, "-b", "1"};
      // The comparison goes through std::string because == between two const char* compares
      // addresses, not texts.
      if (std::string(job) == "--tabella") {
        args.insert(args.end(), {"--tabella", "2"});
      } else if (*job != '\0') {
        args.insert(args.end(), {"--grafico", "/tmp/integrale-cli-bad-expression.svg"});
      }
      const ProcessResult got = RunProcess(kCli, args);
      EXPECT_EQ(1, got.exit_code) << c.error << " " << job;
      EXPECT_EQ("", got.out) << c.error << " " << job;
      // The whole of standard error is compared: unlike an error of the command line, this one has
      // neither the program's name in front nor the usage after it.
      EXPECT_EQ(std::string(c.error) + "\n", got.err) << job;
    }
  }
  // access with F_OK gives 0 when the file exists, so a nonzero answer shows that the text in
  // $(...) was not executed. Both paths must be absent before the test starts, or these checks
  // fail whatever the tool does.
  EXPECT_NE(0, access("/tmp/integrale-cli-shell", F_OK));
  EXPECT_NE(0, access("/tmp/integrale-cli-bad-expression.svg", F_OK))
      << "nothing to draw for a text that is no expression";
}

// A limit that the window does not read as a number is computed as a constant expression, and
// the tool shows the value it took; a number text, or a text that is neither, is the window's.
TEST(CliCalculate, ALimitMayBeAConstantExpression) {
  struct Case {
    // Passed as the upper limit -b; the lower limit is always -1, a plain number.
    const char* text;
    std::string value;  // exact, as the JSON writes it; "" for the window's error
  };
  // The hexadecimal literals give every bit of the long double, so no decimal rounding enters the
  // expected text. 0xC.90FD... is about 12.566, and p-2 divides it by 4 to give pi; p-3 gives
  // pi/2. In the same way 0xA.DF85... divided by 4 is e. For 0.1 the value comes from
  // ParseRealText, since a compiler's literal might round differently from the window's reading.
  const Case cases[] = {
      {"pi", ExactRealText(0xC.90FDAA22168C235p-2L)},
      {"π/2", ExactRealText(0xC.90FDAA22168C235p-3L)},
      {"-pi", ExactRealText(-0xC.90FDAA22168C235p-2L)},
      {"2*e", ExactRealText(2 * 0xA.DF85458A2BB4A9Bp-2L)},
      {"sqrt(2)", "1.4142135623730950488"},
      {"0.1", ExactRealText(ParseRealText("0.1"))},  // the window's reading, digit by digit
      {" 2", "2"},
      {"1e99999", ""},
      {"abc", ""},
      {"pi/", ""},
  };
  for (const Case& c : cases) {
    for (const char* job : {"--tabella", "--adattiva"}) {
      // The last argument depends on the job: --tabella needs a value, here 0 doublings, while
      // --adattiva takes none, so --esatto fills the place.
      const std::vector<std::string> args = {
          "-e",     "x",  "-a",
          "-1",     "-b", c.text,
          "--json", job,  std::string(job) == "--tabella" ? "0" : "--esatto"};
      const ProcessResult got = RunProcess(kCli, args);
      // The window's own message and code 1 apply here, not code 2, which is for a constant
      // expression that contains x or has no finite value. There is no JSON in this case, so the
      // loop moves on before parsing.
      if (c.value.empty()) {
        EXPECT_EQ(1, got.exit_code) << c.text;
        EXPECT_EQ("'" + std::string(c.text) + "' is not a valid floating point value.\n", got.err);
        continue;
      }
      // ASSERT, because parsing an output that is not JSON would throw and hide the error text
      // printed here.
      ASSERT_EQ(0, got.exit_code) << c.text << " " << job << "\n" << got.err;
      EXPECT_EQ(c.value, nlohmann::json::parse(got.out).at("b")) << c.text << " " << job;
    }
  }
  // The integral is 2, and the closed formula falls short of it by about 2*h^2/12. With h = pi/64
  // that is about 0.0004, which agrees with 1.999598.
  const ProcessResult plain = RunProcess(kCli, {"-e", "sin(x)", "-a", "0", "-b", "pi", "-N", "64"});
  EXPECT_EQ(0, plain.exit_code);
  EXPECT_EQ(0u, plain.out.find("INTEGRALE(Formula chiusa)= 1.99959838864004")) << plain.out;
}

// Where the integrand fails, the node follows the window's error line, in the style of the
// numbers; a JSON answer of --batch gives it as "nodo".
TEST(CliCalculate, AFailingCalculationNamesItsNode) {
  const ProcessResult ln = RunProcess(kCli, {"-e", "ln(x)", "-a", "0", "-b", "1"});
  EXPECT_EQ(1, ln.exit_code);
  EXPECT_EQ("Floating point division by zero.\nnodo che fallisce: x = 0\n", ln.err);
  // With N = 2 the step is 0.2/2. Halving is exact in binary, so the middle node is the very Real
  // read from "0.1" and x - 0.1 is exactly 0. With --esatto the node must come out as 0.1, not as
  // a longer neighbour.
  const ProcessResult exact =
      RunProcess(kCli, {"-e", "1/(x-0.1)", "-a", "0", "-b", "0.2", "-N", "2", "--esatto"});
  EXPECT_EQ("Floating point division by zero.\nnodo che fallisce: x = 0.1\n", exact.err);
  const ProcessResult no_node = RunProcess(kCli, {"-f", "3", "-a", "0", "-b", "1", "-N", "0"});
  EXPECT_EQ("Floating point division by zero.\n", no_node.err) << "h = (b - a)/0 is no node";
  // The third argument is the tool's standard input, one case to a line with tabs between
  // expression, a, b and an optional N. The first line fails at a node, x = 0. The second has N =
  // 0 and fails while the step is formed, so its "nodo" is null.
  const ProcessResult json =
      RunProcess(kCli, {"--batch", "--espressioni", "--json"}, "ln(x)\t0\t1\nx\t0\t1\t0\n");
  EXPECT_EQ(
      "{\"errore\":{\"classe\":\"EZeroDivide\",\"testo\":\"Floating point division by "
      "zero.\",\"nodo\":\"0\"}}\n"
      "{\"errore\":{\"classe\":\"EZeroDivide\",\"testo\":\"Floating point division by "
      "zero.\",\"nodo\":null}}\n",
      json.out);
}

TEST(CliCalculate, ExactResultsReadBackToTheWindowsValues) {
  // Here only the exponent may be null. The other four texts are assigned straight to the fields,
  // which are strings and cannot take a null pointer.
  const FieldCase cases[] = {
      {"the road of one calculation", "3", nullptr, "-1", "1", "10"},
      {"a short interval of the root", "1", nullptr, "-2", "-1.9999999999", "3"},
      {"x^-3 far from 0", "5", "-3", "1E3", "1.0000001E3", "1"},
      {"a result below the smallest normal", "5", "3", "0", "1E-1300", "1"},
      {"S is the window's, not a division by 3", "1", nullptr, "0", "2", "7", true},
  };
  for (const FieldCase& c : cases) {
    std::vector<std::string> args = Arguments(c);
    args.emplace_back("--esatto");
    const ProcessResult got = RunProcess(kCli, args);
    ASSERT_EQ(0, got.exit_code) << c.name << got.err;
    CalculatorFields fields;
    fields.Edit8 = c.choice;
    fields.Edit1 = c.exponent == nullptr ? "" : c.exponent;
    fields.Edit3 = c.lower;
    fields.Edit4 = c.upper;
    fields.Edit5 = c.steps;
    CalculatorValues values;
    // Not wrapped in a try, since each row must be one that succeeds; the tool has already been
    // required to return 0.
    Calculate(fields, values);
    // In the order of the printed lines, because the loop below pairs want[i] with labels[i].
    const Real want[] = {values.ClosedResult, values.OpenResult, values.InterpolatedResult};
    // Guards the row itself. If dividing by 3 gave the same bits as the library's S, the
    // comparison below would pass for a tool using either way, and the row would test nothing.
    if (c.pins_the_third) {
      EXPECT_NE((values.OpenResult * 2 + values.ClosedResult) / 3, values.InterpolatedResult)
          << c.name << ": the row no longer tells the two apart";
    }
    const char* const labels[] = {
        "INTEGRALE(Formula chiusa)= ", "INTEGRALE(Formula aperta)= ", "Valore interpolato = "};
    // Start of the line being read; it moves past each line break, so the labels must appear in
    // this order with nothing between them.
    std::size_t start = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      const std::size_t end = got.out.find('\n', start);
      const std::string line = got.out.substr(start, end - start);
      start = end + 1;
      ASSERT_EQ(0u, line.find(labels[i])) << c.name << ": " << line;
      const std::string text = line.substr(std::string(labels[i]).size());
      char* stop = nullptr;
      // Compared for equality, with no tolerance: the printed text has to read back as the same
      // long double. The check on *stop then makes sure that strtold used the whole text and did
      // not stop at a stray character.
      EXPECT_EQ(want[i], std::strtold(text.c_str(), &stop)) << c.name << ": " << text;
      EXPECT_EQ('\0', *stop) << c.name << ": " << text;
    }
  }
}

// The three results of the single call, each as its exact text.
std::string ExactLines(const CaseAnswer& answer) {
  // Meant for a case that succeeded, since the three results are dereferenced without a test.
  const CaseOutcome& o = answer.outcome;
  return "INTEGRALE(Formula chiusa)= " + ExactRealText(*o.closed) +
         "\nINTEGRALE(Formula aperta)= " + ExactRealText(*o.open) +
         "\nValore interpolato = " + ExactRealText(*o.interpolated) + "\n";
}

TEST(CliCalculate, NodesFromTheirIndexGiveTheLibrarysExactRules) {
  struct Case {
    const char* name;
    // Its texts are listed as choice, exponent, a, b and N. The node placement is left at its
    // default.
    CaseInput input;
    bool walk_differs;  // the two placements differ here, so that a lost option is caught
  };
  // In the first two rows many steps let the rounding of the walk build up until the exact texts
  // differ. With only 3 steps from -2 to 2 both placements give the same result, and that is
  // pinned as well.
  const Case cases[] = {
      {"many steps of the Gauss integrand", {"3", "", "0", "1", "1000000"}, true},
      {"x^3 on a wide interval", {"5", "3", "-1E3", "7.77E2", "99999"}, true},
      {"a few steps", {"1", "", "-2", "2", "3"}, false},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> fields = {"-f", c.input.choice, "-n",      c.input.exponent,
                                             "-a", c.input.lower,  "-b",      c.input.upper,
                                             "-N", c.input.steps,  "--esatto"};
    // A copy, so that c.input keeps the default placement for the walk computed just below.
    CaseInput exact = c.input;
    exact.nodes = NodePlacement::kExact;
    const std::string want_exact = ExactLines(RunCase(exact));
    const std::string want_walk = ExactLines(RunCase(c.input));
    // Checks the table before the tool: if a row marked true gave equal texts, a tool that ignored
    // --nodi would pass unnoticed.
    EXPECT_EQ(c.walk_differs, want_exact != want_walk) << c.name;
    // The exact text must not depend on the number of threads: a sum split over 4 threads has to
    // give the same last bit as with 1.
    for (const char* threads : {"1", "4"}) {
      std::vector<std::string> args = fields;
      args.insert(args.end(), {"-j", threads, "--nodi", "esatti"});
      const ProcessResult got = RunProcess(kCli, args);
      EXPECT_EQ(0, got.exit_code) << c.name << got.err;
      EXPECT_EQ(want_exact, got.out) << c.name << ", -j " << threads;
    }
    // Run first without --nodi and then with "--nodi passo": both must give the walk, which fixes
    // it as the default.
    std::vector<std::string> walk = fields;
    EXPECT_EQ(want_walk, RunProcess(kCli, walk).out) << c.name;
    walk.insert(walk.end(), {"--nodi", "passo"});
    EXPECT_EQ(want_walk, RunProcess(kCli, walk).out) << c.name << ", --nodi passo";
  }
}

TEST(CliCalculate, TheTableSaysHowItPlacedTheNodes) {
  const std::vector<std::string> table = {"-f", "3",  "-a",   "0",         "-b",
                                          "1",  "-N", "1000", "--tabella", "2"};
  CaseInput input = {"3", "", "0", "1", "1000"};
  input.nodes = NodePlacement::kExact;
  // RunCase is used here for the values it read from the texts; the table is then computed from
  // them in-process with 2 doublings, as --tabella 2 asks of the tool.
  const ConvergenceTable want = RunConvergence(RunCase(input).read, 2);
  for (const char* threads : {"1", "4"}) {
    std::vector<std::string> args = table;
    args.insert(args.end(), {"--json", "--nodi", "esatti", "-j", threads});
    const ProcessResult got = RunProcess(kCli, args);
    ASSERT_EQ(0, got.exit_code) << got.err;
    const nlohmann::json document = nlohmann::json::parse(got.out);
    EXPECT_EQ("esatti", document.at("nodi"));
    // ASSERT, because the loop below indexes both lists with the same i.
    ASSERT_EQ(want.rows.size(), document.at("righe").size());
    for (std::size_t i = 0; i < want.rows.size(); ++i) {
      // The JSON holds the numbers as exact texts, so this compares strings and loses nothing to a
      // conversion through double.
      EXPECT_EQ(ExactRealText(*want.rows[i].outcome.closed), document["righe"][i].at("T"))
          << "row " << i << ", -j " << threads;
      EXPECT_EQ(ExactRealText(*want.rows[i].outcome.open), document["righe"][i].at("M"))
          << "row " << i << ", -j " << threads;
    }
  }
  std::vector<std::string> walk = table;
  walk.emplace_back("--json");
  EXPECT_EQ("passo", nlohmann::json::parse(RunProcess(kCli, walk).out).at("nodi"));
  // The walk's text and TSV are the window's as before: only nodes from their index are marked.
  for (const char* layout : {"", "--tsv"}) {
    // A fresh copy for each layout, because arguments are appended to it.
    std::vector<std::string> plain = table;
    if (*layout != '\0') {
      plain.emplace_back(layout);
    }
    // Taken before "--nodi passo" is added: naming the default must not change a single byte, and
    // neither output may contain the word "nodi".
    const std::string unmarked = RunProcess(kCli, plain).out;
    plain.insert(plain.end(), {"--nodi", "passo"});
    EXPECT_EQ(unmarked, RunProcess(kCli, plain).out) << layout;
    EXPECT_EQ(std::string::npos, unmarked.find("nodi")) << layout;
  }
  std::vector<std::string> text = table;
  text.insert(text.end(), {"--nodi", "esatti"});
  const std::string marked = RunProcess(kCli, text).out;
  // The mark has to be the very first line; the check after it makes sure that the table still
  // follows.
  EXPECT_EQ(0u, marked.find("nodi: esatti\n")) << marked;
  EXPECT_NE(std::string::npos, marked.find("T chiusa")) << marked;
}

TEST(CliCalculate, HelpAndVersionGoToStandardOutput) {
  // Asking for help is a success with code 0 and an empty standard error, unlike the usage that
  // follows a bad command line there with code 2.
  const ProcessResult help = RunProcess(kCli, {"--help"});
  EXPECT_EQ(0, help.exit_code);
  EXPECT_EQ(0u, help.out.find("uso: integrale-cli"));
  EXPECT_NE(std::string::npos, help.out.find("--tabella K"));
  EXPECT_NE(std::string::npos, help.out.find("  -e, --espressione ESPR   "));
  EXPECT_NE(std::string::npos, help.out.find("      --espressioni        con --batch"));
  EXPECT_NE(std::string::npos, help.out.find("      --nodi esatti        ogni nodo posto"));
  EXPECT_NE(std::string::npos, help.out.find("      --adattiva           l'integrale entro"));
  // The window's list of the functions, wrapped under the descriptions' column.
  EXPECT_NE(
      std::string::npos,
      help.out.find("  -f, --funzione SCELTA    funzione da 1 a 5 (vuoto: 1)\n"
                    "                           [1] Sqrt(4-x*x), [2] Sen(x)/x, [3] Exp(-x^2),\n"
                    "                           [4] ArcTang(x)/Log(2+x^2), [5] x^n\n"))
      << help.out;
  // Italian with its accents, not the apostrophes of a typewriter.
  EXPECT_NE(std::string::npos, help.out.find("valore \xC3\xA8 il testo"));
  // The two bytes are ù in UTF-8. The space after \xB9 matters: a hexadecimal escape takes every
  // hex digit that follows, so a "c" directly after it would be read as part of the number.
  EXPECT_NE(std::string::npos, help.out.find("il pi\xC3\xB9 corto"));
  // Looks for the apostrophe spelling anywhere in the help, so a new description written with "e'
  // " fails here too.
  EXPECT_EQ(std::string::npos, help.out.find("e' ")) << help.out;
  EXPECT_EQ(std::string::npos, help.out.find("piu'")) << help.out;
  EXPECT_EQ("", help.err);
  const ProcessResult version = RunProcess(kCli, {"--version"});
  EXPECT_EQ(0, version.exit_code);
  // INTEGRALE_VERSION must be a string literal, since it is joined to its neighbours at compile
  // time.
  EXPECT_EQ("integrale-cli " INTEGRALE_VERSION "\n", version.out);
}

}  // namespace
}  // namespace integrale
