// --batch: a few thousand generated lines through the real executable, each answer checked
// against Calculate on the same texts, in input order; and the pipeline itself in-process, with
// chunks and a budget small enough that ordering and back-pressure are exercised.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "commands/calculate_command.h"
#include "commands/calculator_case.h"
#include "commands/error_box_text.h"
#include "engine/compute_pool.h"
#include "engine/quadrature.h"
#include "tests/tools/run_process.h"
#include "tools/batch.h"
#include "tools/number_style.h"

namespace integrale {
namespace {

using testing::ProcessResult;
using testing::RunProcess;

// The executable under test, from a macro the build has to define. The tests that go through pipes
// call RunBatch directly and do not use it.
const std::string kCli = INTEGRALE_CLI;

// The line's fields, split here independently of the tool: at most five, the last keeping any
// further tab.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  // The loop cuts off at most four fields and the rest of the line becomes one more, so
  // "3\t\t-1\t1\t10" gives "3", "", "-1", "1" and "10".
  while (fields.size() < 4) {
    const std::size_t tab = line.find('\t', start);
    if (tab == std::string::npos) {
      break;
    }
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  fields.push_back(line.substr(start));
  // There are between one and five fields at this point, so the resize only adds empty ones: a
  // line without a tab becomes its text and four empty fields.
  fields.resize(5);
  return fields;
}

// A fresh window's fields with the five texts of a line.
CalculatorFields FieldsOfLine(const std::string& line) {
  const std::vector<std::string> f = SplitFields(line);
  CalculatorFields fields;
  // The numbers of the edits do not follow the order of the line: choice, exponent, lower limit,
  // upper limit and steps go to Edit8, Edit1, Edit3, Edit4 and Edit5. Edit2, Edit6 and Edit7 are
  // left for the results that Calculate writes.
  fields.Edit8 = f[0];
  fields.Edit1 = f[1];
  fields.Edit3 = f[2];
  fields.Edit4 = f[3];
  fields.Edit5 = f[4];
  return fields;
}

// The answer expected for one line, worked out in this process: three results parted by tabs, or
// the text of the error box, and then a newline. It knows nothing of too many fields, overlong
// lines, carriage returns or byte-order marks, so callers must keep those away or expect their
// answers separately.
std::string WindowAnswerLine(const std::string& line) {
  // An empty line is not the same as five empty fields: the first holds no case, while the second
  // is a fresh window that Calculate refuses with a conversion error.
  if (line.empty()) {
    return std::string(kBlankLineText) + "\n";
  }
  CalculatorFields fields = FieldsOfLine(line);
  CalculatorValues values;
  try {
    Calculate(fields, values);
    return fields.Edit2 + "\t" + fields.Edit6 + "\t" + fields.Edit7 + "\n";
  } catch (const Exception& error) {
    // The thread goes on to calculate the next line, so the floating-point environment is put back
    // after an error; otherwise what a trapped operation left there could reach that calculation.
    ResetFloatEnvironment();
    return ErrorBoxText(error) + "\n";
  }
}

// Texts of every kind a field can get: numbers, defaults, junk, non-ASCII, long and empty.
std::vector<std::string> GeneratedLines(std::size_t count) {
  const std::vector<std::string> choices = {"", "1", "2", "3", "4", "5", "9", "-2", "x", " 3"};
  const std::vector<std::string> exponents = {"", "0", "2", "-1", "-3", "abc", "$A"};
  // The long texts test size as well as value: 300 nines still fit a Real, 5000 ones lie beyond
  // its largest value of about 1.2E4932, and 6000 zeros after the point are simply 0.
  const std::vector<std::string> bounds = {"",
                                           "0",
                                           "-1",
                                           "1",
                                           "2",
                                           "0.5",
                                           "-2",
                                           "1E3",
                                           "3",
                                           "\xc3\xa8",
                                           "1,5",
                                           std::string(300, '9'),
                                           std::string(5000, '1'),
                                           "0." + std::string(6000, '0')};
  const std::vector<std::string> steps = {"", "1", "4", "10", "0", "-3", "$10", "257", "4.0"};
  // The seed is fixed, but the mapping of uniform_int_distribution and the order in which the
  // operands of + call pick are left to the implementation, so another toolchain may generate
  // other lines. The tests bear this because they derive the expected answers from the same lines.
  std::mt19937 random(20261216);
  const auto pick = [&random](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  };
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < count; ++i) {
    std::string line = pick(choices) + "\t" + pick(exponents) + "\t" + pick(bounds) + "\t" +
                       pick(bounds) + "\t" + pick(steps);
    // Shorter lines, with trailing fields missing; and now and then an empty line.
    const std::size_t cut = std::uniform_int_distribution<std::size_t>(0, 11)(random);
    // Of the twelve equally likely values, 0 empties the line and 1 to 3 drop the last field with
    // its tab, so "1\t\t0\t2\t4" becomes "1\t\t0\t2". The other eight leave the line whole.
    if (cut == 0) {
      line.clear();
    } else if (cut < 4) {
      line = line.substr(0, line.rfind('\t'));
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(CliBatch, AnswersEveryLineAsTheWindowInInputOrder) {
  // The longest possible line has 2 + 3 + 6002 + 6002 + 3 bytes and 4 tabs, 12016 in all. The
  // default max_line_bytes must not be smaller, since WindowAnswerLine does not expect a refusal
  // for length.
  const std::vector<std::string> lines = GeneratedLines(3000);
  std::string input;
  std::string want;
  for (const std::string& line : lines) {
    input += line + "\n";
    want += WindowAnswerLine(line);
  }
  const ProcessResult got = RunProcess(kCli, {"--batch"}, input);
  // Many of these lines end in an error, yet the exit code is 0: an error is the answer to its
  // line, not a failure of the run.
  EXPECT_EQ(0, got.exit_code);
  EXPECT_EQ("", got.err);
  // The sizes are compared first and the texts through a plain ==, so that a mismatch does not
  // print both outputs, whose messages can repeat fields of thousands of digits.
  ASSERT_EQ(want.size(), got.out.size());
  EXPECT_TRUE(want == got.out) << "the answers differ from the window's";
}

TEST(CliBatch, LineEndingsAndTheLastLine) {
  // The input is the whole of standard input and want the whole of standard output; the refused
  // lines too must leave the exit code at 0.
  struct Case {
    const char* name;
    std::string input;
    std::string want;
  };
  // Written out instead of taken from WindowAnswerLine, so the cases that use it also hold the
  // digits themselves.
  const std::string gauss = "1.48873667952733\t1.49610650499966\t1.49364989650889\n";
  // The text with a NUL needs its length of 9, since a string built from a plain literal would end
  // at the NUL. The byte-order mark is a literal of its own because a hexadecimal escape takes in
  // every hexadecimal digit after it, and \xBF followed by 3 would be read as one escape.
  const Case cases[] = {
      {"no input, no answer", "", ""},
      {"a last line without its newline", "3\t\t-1\t1\t10", gauss},
      {"a last line without its newline beyond the limit",
       std::string(BatchLimits{}.max_line_bytes + 1, '7'), std::string(kOverlongLineText) + "\n"},
      {"a carriage return before the newline", "3\t\t-1\t1\t10\r\n", gauss},
      {"an empty line holds no case", "\n", std::string(kBlankLineText) + "\n"},
      {"a carriage return alone is an empty line", "\r\n", std::string(kBlankLineText) + "\n"},
      {"five empty fields are a fresh window", "\t\t\t\t\n",
       "'' is not a valid floating point value.\n"},
      {"a sixth field, even empty, holds no case", "3\t\t-1\t1\t10\t\n",
       std::string(kTooManyFieldsText) + "\n"},
      {"a tab after a short line is a field", "3\t\t-1\t1\t\n",
       "1.46274050365713\t1.5091958875444\t1.49371075958197\n"},
      // Written back escaped, as the expression messages write such bytes.
      {"a NUL is a byte of the text", std::string("3\t\t-1\0\t1\n", 9),
       "'-1\\x00' is not a valid floating point value.\n"},
      {"an invalid byte and a control byte are escaped, UTF-8 stays", "3\t\t\xFF\x1B\xC3\xA8\t1\n",
       "'\\xFF\\x1B\xC3\xA8' is not a valid floating point value.\n"},
      {"a byte-order mark opens the file only",
       "\xEF\xBB\xBF"
       "3\t\t-1\t1\t10\n",
       gauss},
      {"a mark after the start is text", "3\t\t-1\t1\t10\n\xEF\xBB\xBF\n",
       gauss + "'\xEF\xBB\xBF' is not a valid integer value.\n"},
      {"the first bytes of a mark alone are text", "\xEF\xBB",
       "'\\xEF\\xBB' is not a valid integer value.\n"},
  };
  for (const Case& c : cases) {
    const ProcessResult got = RunProcess(kCli, {"--batch"}, c.input);
    EXPECT_EQ(0, got.exit_code) << c.name;
    EXPECT_EQ(c.want, got.out) << c.name;
  }
}

// The pipeline in-process through pipes: chunks of 3 lines, a budget of a few lines, 4
// workers, and a line longer than the limit; on a pool of threads, on one of a single thread,
// and on one whose every thread the system refuses, which answers on the calling thread.
std::string AnswersThroughPipes(const std::string& input, const BatchLimits& limits,
                                ComputePool& pool) {
  // The feeder writes to in[1] and RunBatch reads from in[0]; RunBatch writes to out[1] and the
  // drain reads from out[0].
  int in[2];
  int out[2];
  if (pipe(in) != 0 || pipe(out) != 0) {
    ADD_FAILURE() << "pipe";
    return {};
  }
  // A pipe holds only a limited number of bytes, so writing the whole input before RunBatch starts
  // could block for ever. Feeding, answering and draining therefore have to run at the same time.
  std::thread feeder([&] {
    std::size_t done = 0;
    while (done < input.size()) {
      // One write may take only a part of the rest, so the loop goes on from the count already
      // written and gives up on an error.
      const ssize_t n = write(in[1], input.data() + done, input.size() - done);
      if (n <= 0) {
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    // Closing the write end is what ends the input: until then a reader of the pipe waits for
    // more.
    close(in[1]);
  });
  std::string got;
  // Without this reader RunBatch would stop in its write once the output pipe is full. The drain
  // alone touches got until it is joined.
  std::thread drain([&] {
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
      got.append(buffer, static_cast<std::size_t>(n));
    }
  });
  EXPECT_EQ(0,
            RunBatch({"/dev/fd/" + std::to_string(in[0])}, out[1], limits, AnswerFormat{}, pool));
  // The order matters: read in the drain returns 0 only after the last write end is closed, so
  // joining it first would wait for ever. The read end of the input stays open until the feeder
  // has ended, because a write to a pipe without a reader raises SIGPIPE.
  close(out[1]);
  feeder.join();
  drain.join();
  close(in[0]);
  close(out[0]);
  return got;
}

// Takes the place of starting a thread and throws the error std::thread gives when the system has
// no resources left. It never runs the function it is given.
std::thread RefusedThread(const std::function<void()>& /*serve*/) {
  throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

TEST(CliBatch, KeepsTheOrderUnderBackPressureAndRefusesAnOverlongLine) {
  std::vector<std::string> lines = GeneratedLines(500);
  // Makes sure of one overlong line whatever the generator gives: 3 + 5000 + 2 bytes, 5005 in all,
  // against the limit of 4096 set below.
  lines[100] = "1\t\t" + std::string(5000, '0') + "\t2";
  std::string input;
  std::string want;
  for (const std::string& line : lines) {
    input += line + "\n";
    // The 4096 here and max_line_bytes below are the same limit and must change together.
    want += line.size() > 4096 ? std::string(kOverlongLineText) + "\n" : WindowAnswerLine(line);
  }
  BatchLimits limits;
  limits.max_line_bytes = 4096;
  // A line with two limits of 300 digits takes over 600 bytes, so two of them already exceed this
  // budget. With chunks of at most 3 lines, the 500 lines make at least 167 chunks whose answers
  // must come out in order.
  limits.max_pending_bytes = 1024;
  limits.max_chunk_lines = 3;
  struct Case {
    const char* name;
    unsigned threads;
    unsigned workers;
    bool refused;
  };
  for (const Case c : {Case{"4 workers on 3 threads", 3, 4, false},
                       Case{"a budget of 1", 1, 0, false}, Case{"every thread refused", 2, 0, true},
                       Case{"every thread refused, 4 workers", 2, 4, true}}) {
    // Each case gets a pool of its own. The conditional expression initializes it in place, so the
    // pool need not be movable.
    ComputePool pool = c.refused ? ComputePool(c.threads, RefusedThread) : ComputePool(c.threads);
    limits.workers = c.workers;
    EXPECT_TRUE(want == AnswersThroughPipes(input, limits, pool))
        << c.name << ": answers differ or are out of order";
  }
}

// The window's values of one line, for the exact and the JSON answers.
struct WindowValues {
  Real closed = 0;
  Real open = 0;
  Real interpolated = 0;
};
// Reads the results as Reals instead of the rounded texts in the edits. Errors are not caught, so
// it may only be given lines that Calculate can answer.
WindowValues WindowValuesOf(const std::string& line) {
  CalculatorFields fields = FieldsOfLine(line);
  CalculatorValues values;
  Calculate(fields, values);
  return {values.ClosedResult, values.OpenResult, values.InterpolatedResult};
}

// strtold reads with the C locale's ".", the mark the exact texts promise.
Real ReadBack(const std::string& text) {
  // strtold stops at the first character it cannot use: "1,5" would give 1 and leave ",5".
  // Comparing end with the end of the text turns such a partial reading into a failure.
  char* end = nullptr;
  const Real value = std::strtold(text.c_str(), &end);
  EXPECT_EQ(text.c_str() + text.size(), end) << text;
  return value;
}

// Every line here must calculate without an error, because WindowValuesOf catches none. Together
// they use all five choices, with very small, very large and very close limits.
const std::vector<std::string> kExactLines = {
    "3\t\t-1\t1\t10",    "1\t\t0\t2\t7",          "5\t7\t1\t1.000001\t3",
    "2\t\t1E-10\t2E-10", "4\t\t-1E300\t1E300\t2", "5\t-3\t1E3\t1.0000001E3\t1",
};

TEST(CliBatch, ExactAnswersReadBackToEveryBit) {
  std::string input;
  for (const std::string& line : kExactLines) {
    input += line + "\n";
  }
  const ProcessResult got = RunProcess(kCli, {"--batch", "--esatto"}, input);
  EXPECT_EQ(0, got.exit_code);
  std::size_t start = 0;
  for (const std::string& line : kExactLines) {
    const std::size_t end = got.out.find('\n', start);
    ASSERT_NE(std::string::npos, end) << line;
    // The splitter for input lines serves for the answers too: the three results fill the first
    // three fields and the other two stay empty.
    const std::vector<std::string> texts = SplitFields(got.out.substr(start, end - start));
    start = end + 1;
    const WindowValues want = WindowValuesOf(line);
    // The Reals are compared with == and no tolerance, so a text with too few digits to bring back
    // the same value fails.
    EXPECT_EQ(want.closed, ReadBack(texts[0])) << line;
    EXPECT_EQ(want.open, ReadBack(texts[1])) << line;
    EXPECT_EQ(want.interpolated, ReadBack(texts[2])) << line;
    EXPECT_EQ(std::string::npos, got.out.find(',')) << "the mark is '.'";
  }
}

TEST(CliBatch, JsonIsOneObjectALine) {
  std::string input;
  for (const std::string& line : kExactLines) {
    input += line + "\n";
  }
  // Errors: the window's, with their class; and the lines that hold no case.
  input += "2\t\t0\t1\n\n1\t2\t3\t4\t5\t6\n1\t\t\xff\t2\n";
  const ProcessResult got = RunProcess(kCli, {"--batch", "--json"}, input);
  EXPECT_EQ(0, got.exit_code);
  std::vector<nlohmann::json> objects;
  std::size_t start = 0;
  // Each piece up to a newline is parsed alone, so an object spread over several lines would fail
  // to parse.
  for (std::size_t end = got.out.find('\n'); end != std::string::npos;
       start = end + 1, end = got.out.find('\n', start)) {
    objects.push_back(nlohmann::json::parse(got.out.substr(start, end - start)));
  }
  ASSERT_EQ(kExactLines.size() + 4, objects.size());
  for (std::size_t i = 0; i < kExactLines.size(); ++i) {
    const WindowValues want = WindowValuesOf(kExactLines[i]);
    // T, M and S hold the closed, the open and the interpolated result as strings; JSON numbers
    // are commonly read as doubles, which would lose the last bits of a Real.
    EXPECT_EQ(want.closed, ReadBack(objects[i].at("T").get<std::string>())) << kExactLines[i];
    EXPECT_EQ(want.open, ReadBack(objects[i].at("M").get<std::string>())) << kExactLines[i];
    EXPECT_EQ(want.interpolated, ReadBack(objects[i].at("S").get<std::string>())) << kExactLines[i];
  }
  const auto error = [&objects](std::size_t i) { return objects.at(i).at("errore"); };
  // The index of the first error object. From there on come the invalid 0/0 of sin(x)/x at 0, the
  // blank line, the line of six fields and the one with the byte FF.
  const std::size_t e = kExactLines.size();
  EXPECT_EQ("EInvalidOp", error(e).at("classe"));
  EXPECT_EQ("Invalid floating point operation.", error(e).at("testo"));
  EXPECT_EQ("riga", error(e + 1).at("classe"));
  EXPECT_EQ(kBlankLineText, error(e + 1).at("testo"));
  EXPECT_EQ(kTooManyFieldsText, error(e + 2).at("testo"));
  EXPECT_EQ("EConvertError", error(e + 3).at("classe"));
  // JSON text has to be UTF-8, so the byte FF becomes the replacement character U+FFFD, whose
  // bytes are EF BF BD. The plain text answers write such a byte as an escape instead.
  EXPECT_EQ("'\xEF\xBF\xBD' is not a valid floating point value.", error(e + 3).at("testo"))
      << "a byte that is no UTF-8 is replaced";
}

// --nodi reaches every line's case, in both line forms and in both outputs, on any threads.
TEST(CliBatch, NodesFromTheirIndexReachEveryLine) {
  struct Case {
    const char* line;
    CaseInput input;
    bool expression;
  };
  // The input repeats by hand what the line says, in the order choice, exponent, limits, steps and
  // expression. A line with an expression has four fields, so its choice and exponent stay empty.
  const Case cases[] = {
      {"3\t\t0\t1\t1000000", {"3", "", "0", "1", "1000000"}, false},
      {"5\t3\t-1E3\t7.77E2\t99999", {"5", "3", "-1E3", "7.77E2", "99999"}, false},
      {"exp(-x^2)\t0\t1\t1000000", {"", "", "0", "1", "1000000", "exp(-x^2)"}, true},
  };
  for (const Case& c : cases) {
    CaseInput exact = c.input;
    exact.nodes = NodePlacement::kExact;
    std::string want_exact;
    AppendAnswerLine(RunCase(exact), {NumberStyle::Exact}, want_exact);
    std::string want_walk;
    AppendAnswerLine(RunCase(c.input), {NumberStyle::Exact}, want_walk);
    // If both placements gave the same texts, a tool that ignored --nodi would pass; the rows have
    // about 100000 steps or more so that the rounding of the nodes shows.
    ASSERT_NE(want_walk, want_exact) << c.line << ": the placements must differ here";
    std::vector<std::string> args = {"--batch", "--esatto"};
    if (c.expression) {
      args.emplace_back("--espressioni");
    }
    const std::string input = std::string(c.line) + "\n";
    EXPECT_EQ(want_walk, RunProcess(kCli, args, input).out) << c.line;
    // The number of threads must not change a single digit, so both runs are held against the same
    // text.
    for (const char* threads : {"1", "4"}) {
      std::vector<std::string> exact_args = args;
      exact_args.insert(exact_args.end(), {"--nodi", "esatti", "-j", threads});
      EXPECT_EQ(want_exact, RunProcess(kCli, exact_args, input).out)
          << c.line << ", -j " << threads;
      exact_args.emplace_back("--json");
      const nlohmann::json object = nlohmann::json::parse(RunProcess(kCli, exact_args, input).out);
      // The closed result is the first field of the exact answer line, so everything before its
      // first tab must be the string in T.
      EXPECT_EQ(want_exact.substr(0, want_exact.find('\t')), object.at("T")) << c.line;
    }
  }
}

TEST(CliBatch, ReadsTheFilesInTurnAndStandardInputForADash) {
  // mkdtemp writes the name it chose over the six X, so this must be an array that can be changed
  // and not a pointer to a literal.
  char folder[] = "/tmp/integrale-batch-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(folder));
  const std::string first = std::string(folder) + "/first";
  const std::string second = std::string(folder) + "/second";
  // An ASSERT returns only from the lambda, so after a failed write the test itself goes on.
  const auto put = [](const std::string& path, const std::string& text) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(static_cast<ssize_t>(text.size()), write(fd, text.data(), text.size()));
    close(fd);
  };
  // The first file's last line has no newline: it ends with its file.
  put(first, "3\t\t-1\t1\t10\n1\t\t0\t2");
  put(second, "2\t\t0\t1\n");
  const std::string gauss = WindowAnswerLine("3\t\t-1\t1\t10");
  const std::string quarter = WindowAnswerLine("1\t\t0\t2");
  // This answer is an error text and not three numbers, since sin(x)/x at the lower limit 0 is
  // 0/0.
  const std::string sinc = WindowAnswerLine("2\t\t0\t1");

  // The first quarter ends the first file without a newline, the second comes from standard input.
  // Had the file's end not ended its line, the two would have run together into one.
  const ProcessResult files = RunProcess(kCli, {"--batch", first, "-", second}, "1\t\t0\t2\n");
  EXPECT_EQ(0, files.exit_code);
  EXPECT_EQ(gauss + quarter + quarter + sinc, files.out);

  const std::string missing = std::string(folder) + "/missing";
  const ProcessResult skipped = RunProcess(kCli, {"--batch", missing, second});
  // A file that cannot be read is passed over and the next one is still answered; only the exit
  // code and the message tell of it.
  EXPECT_EQ(1, skipped.exit_code);
  EXPECT_EQ(sinc, skipped.out);
  EXPECT_EQ("integrale-cli: impossibile leggere «" + missing + "»: il file non esiste\n",
            skipped.err);

  // After "--" a name that looks like an option is a file.
  const ProcessResult dashed = RunProcess(kCli, {"--batch", "--", "-x"});
  EXPECT_EQ(1, dashed.exit_code);
  EXPECT_EQ("integrale-cli: impossibile leggere «-x»: il file non esiste\n", dashed.err);
  unlink(first.c_str());
  unlink(second.c_str());
  rmdir(folder);
}

}  // namespace
}  // namespace integrale

namespace integrale {
namespace {

// --batch --espressioni: each of the five written as an expression answers as its choice's line
// does, in every format, errors included; the lines that hold no case are refused in the same
// words, but for the count of fields of their form.
TEST(CliBatch, ExpressionLinesAnswerAsTheirChoicesLines) {
  // The second text already holds the tab between choice and exponent: "1\t" followed by a tab and
  // "0\t1.5\t7" makes the five fields "1", "", "0", "1.5" and "7".
  struct Written {
    const char* expression;
    const char* choice_and_exponent;
  };
  const Written written[] = {
      {"sqrt(4-x*x)", "1\t"},       {"sin(x)/x", "2\t"}, {"exp(-x^2)", "3\t"}, {"exp(-x*x)", "3\t"},
      {"atan(x)/ln(2+x*x)", "4\t"}, {"x^7", "5\t7"},     {"x^(-2)", "5\t-2"},
  };
  // Several of these must fail, and in the same words on both sides: x*x at 1E3000 overflows,
  // sqrt(4-x*x) has no value at 3, and an empty limit is no number. The last one carries a
  // carriage return before its newline.
  const char* const limits[] = {"0\t1.5\t7", "-1\t1\t10",    "0\t3",
                                "0\t1\t4",   "0\t1E3000\t2", "1E700\t1E701\t2",
                                "1\t1\t0",   "\t1\t4",       "0.5\t3\t100\r"};
  std::string choice_lines;
  std::string expression_lines;
  for (const Written& w : written) {
    for (const char* l : limits) {
      choice_lines += std::string(w.choice_and_exponent) + "\t" + l + "\n";
      expression_lines += std::string(w.expression) + "\t" + l + "\n";
    }
  }
  for (const char* style : {"", "--esatto", "--json"}) {
    std::vector<std::string> args = {"--batch"};
    if (*style != '\0') {
      args.emplace_back(style);
    }
    // The expected output is that of the same program on the choices' lines, so the option for
    // expressions may be added only after this run. Each run answers 7 × 9 = 63 lines.
    const ProcessResult want = RunProcess(kCli, args, choice_lines);
    args.emplace_back("--espressioni");
    const ProcessResult got = RunProcess(kCli, args, expression_lines);
    EXPECT_EQ(0, got.exit_code) << style;
    EXPECT_EQ("", got.err) << style;
    EXPECT_EQ(want.out, got.out) << style;
  }

  // Six lines for six answers, the last without its newline. "exp(-x^2" has 8 characters, so the
  // bracket is missed at 9; x from 0 to 2 gives 2 and from 0 to 1 gives 0.5 by all three rules,
  // which are exact for a straight line.
  const std::string problems =
      "exp(-x^2\t0\t1\n"
      "\t0\t1\n"
      "x\t0\t1\t4\t5\n"
      "\n"
      "x\t0\t2\t4\r\n"
      "x\t0\t1\t4";
  const ProcessResult text = RunProcess(kCli, {"--batch", "--espressioni"}, problems);
  EXPECT_EQ(0, text.exit_code);
  EXPECT_EQ(
      "espressione non valida: manca «)» alla posizione 9.\n"
      "espressione non valida: testo vuoto.\n" +
          std::string(kTooManyExpressionFieldsText) + "\n" + kBlankLineText +
          "\n2\t2\t2\n0.5\t0.5\t0.5\n",
      text.out);
  const ProcessResult json = RunProcess(kCli, {"--batch", "--espressioni", "--json"}, problems);
  // Only the first object is parsed; it shows that an expression that does not compile has a class
  // of its own and not the riga of a line without a case.
  const std::string first = json.out.substr(0, json.out.find('\n'));
  const nlohmann::json error = nlohmann::json::parse(first).at("errore");
  EXPECT_EQ("EExpressionError", error.at("classe"));
  EXPECT_EQ("espressione non valida: manca «)» alla posizione 9.", error.at("testo"));

  // Without --espressioni the line is the five fields' as ever: no choice.
  const ProcessResult plain = RunProcess(kCli, {"--batch"}, "exp(-x^2)\t0\t1\n");
  // Without the option the expression falls into the field of the choice, which is read as an
  // integer, and so that is the error reported.
  EXPECT_EQ("'exp(-x^2)' is not a valid integer value.\n", plain.out);
}

}  // namespace
}  // namespace integrale
