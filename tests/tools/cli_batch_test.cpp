// --batch: a few thousand generated lines through the real executable, each answer checked
// against Calculate on the same texts, in input order; and the pipeline itself in-process, with
// chunks and a budget small enough that ordering and back-pressure are exercised.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "commands/calculate_command.h"
#include "commands/error_box_text.h"
#include "tests/tools/run_process.h"
#include "tools/batch.h"

namespace integrale {
namespace {

using testing::ProcessResult;
using testing::RunProcess;

const std::string kCli = INTEGRALE_CLI;

// The line's fields, split here independently of the tool: at most five, the last keeping any
// further tab.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (fields.size() < 4) {
    const std::size_t tab = line.find('\t', start);
    if (tab == std::string::npos) {
      break;
    }
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  fields.push_back(line.substr(start));
  fields.resize(5);
  return fields;
}

std::string WindowAnswerLine(const std::string& line) {
  const std::vector<std::string> f = SplitFields(line);
  CalculatorFields fields;
  fields.Edit8 = f[0];
  fields.Edit1 = f[1];
  fields.Edit3 = f[2];
  fields.Edit4 = f[3];
  fields.Edit5 = f[4];
  CalculatorValues values;
  try {
    Calculate(fields, values);
    return fields.Edit2 + "\t" + fields.Edit6 + "\t" + fields.Edit7 + "\n";
  } catch (const Exception& error) {
    ResetFloatEnvironment();
    return ErrorBoxText(error) + "\n";
  }
}

// Texts of every kind a field can get: numbers, defaults, junk, non-ASCII, long and empty.
std::vector<std::string> GeneratedLines(std::size_t count) {
  const std::vector<std::string> choices = {"", "1", "2", "3", "4", "5", "9", "-2", "x", " 3"};
  const std::vector<std::string> exponents = {"", "0", "2", "-1", "-3", "abc", "$A"};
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
  const std::vector<std::string> lines = GeneratedLines(3000);
  std::string input;
  std::string want;
  for (const std::string& line : lines) {
    input += line + "\n";
    want += WindowAnswerLine(line);
  }
  const ProcessResult got = RunProcess(kCli, {"--batch"}, input);
  EXPECT_EQ(0, got.exit_code);
  EXPECT_EQ("", got.err);
  ASSERT_EQ(want.size(), got.out.size());
  EXPECT_TRUE(want == got.out) << "the answers differ from the window's";
}

TEST(CliBatch, LineEndingsAndTheLastLine) {
  struct Case {
    const char* name;
    std::string input;
    std::string want;
  };
  const std::string gauss = "1.48873667952733\t1.49610650499966\t1.49364989650889\n";
  const Case cases[] = {
      {"no input, no answer", "", ""},
      {"a last line without its newline", "3\t\t-1\t1\t10", gauss},
      {"a carriage return before the newline", "3\t\t-1\t1\t10\r\n", gauss},
      {"an empty line is a fresh window", "\n", "'' is not a valid floating point value.\n"},
      {"a sixth field stays in N", "3\t\t-1\t1\t10\t\n", "'10\t' is not a valid integer value.\n"},
      {"a NUL is a byte of the text", std::string("3\t\t-1\0\t1\n", 9),
       std::string("'-1\0' is not a valid floating point value.\n", 43)},
  };
  for (const Case& c : cases) {
    const ProcessResult got = RunProcess(kCli, {"--batch"}, c.input);
    EXPECT_EQ(0, got.exit_code) << c.name;
    EXPECT_EQ(c.want, got.out) << c.name;
  }
}

// The pipeline in-process through pipes: chunks of 3 lines, a budget of a few lines, 4
// workers, and a line longer than the limit.
TEST(CliBatch, KeepsTheOrderUnderBackPressureAndRefusesAnOverlongLine) {
  std::vector<std::string> lines = GeneratedLines(500);
  lines[100] = "1\t\t" + std::string(5000, '0') + "\t2";
  std::string input;
  std::string want;
  for (const std::string& line : lines) {
    input += line + "\n";
    want += line.size() > 4096 ? std::string(kOverlongLineText) + "\n" : WindowAnswerLine(line);
  }
  BatchLimits limits;
  limits.max_line_bytes = 4096;
  limits.max_pending_bytes = 1024;
  limits.max_chunk_lines = 3;
  limits.workers = 4;
  int in[2];
  int out[2];
  ASSERT_EQ(0, pipe(in));
  ASSERT_EQ(0, pipe(out));
  std::thread feeder([&] {
    std::size_t done = 0;
    while (done < input.size()) {
      const ssize_t n = write(in[1], input.data() + done, input.size() - done);
      if (n <= 0) {
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    close(in[1]);
  });
  std::string got;
  std::thread drain([&] {
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
      got.append(buffer, static_cast<std::size_t>(n));
    }
  });
  EXPECT_EQ(0, RunBatch(in[0], out[1], limits));
  close(out[1]);
  feeder.join();
  drain.join();
  close(in[0]);
  close(out[0]);
  EXPECT_TRUE(want == got) << "answers differ or are out of order";
}

}  // namespace
}  // namespace integrale
