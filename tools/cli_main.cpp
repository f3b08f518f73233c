// integrale-cli: the window's calculation from the command line, one case, a stream of cases,
// a convergence table, and their pictures.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "base/real.h"
#include "numtext/decimal_mark.h"
#include "tools/batch.h"
#include "tools/case_answer.h"
#include "tools/cli_options.h"
#include "tools/output.h"

#ifndef INTEGRALE_VERSION
#error "INTEGRALE_VERSION names the program's version"
#endif

namespace {

using namespace integrale;

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The standard output, or exit code 1 with the reason when it refuses.
int Print(const std::string& text) {
  if (!WriteAll(STDOUT_FILENO, text)) {
    ReportSystemError("errore di scrittura", errno);
    return kExitFailure;
  }
  return kExitOk;
}

// The three results under the window's own labels, or the error box's text on standard error.
int RunOneCalculation(const CliOptions& options) {
  const CaseAnswer answer = RunCase(options.input);
  if (!answer.ok) {
    static_cast<void>(WriteAll(STDERR_FILENO, answer.error + "\n"));
    return kExitFailure;
  }
  return Print("INTEGRALE(Formula chiusa)= " + answer.closed + "\nINTEGRALE(Formula aperta)= " +
               answer.open + "\nValore interpolato = " + answer.interpolated + "\n");
}

int Run(const CliOptions& options) {
  switch (options.job) {
    case CliJob::Help:
      return Print(HelpText());
    case CliJob::Version:
      return Print("integrale-cli " INTEGRALE_VERSION "\n");
    case CliJob::Calculate:
      return RunOneCalculation(options);
    case CliJob::Batch:
      return RunBatch(STDIN_FILENO, STDOUT_FILENO, BatchLimits{});
    case CliJob::Table:
      break;
  }
  return kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  // As the window starts: the floating-point environment first, then the decimal mark of the
  // system locale, both before anything is read or computed.
  ResetFloatEnvironment();
  ReadDecimalMark();
  try {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    CliOptions options;
    try {
      options = ParseCommandLine(arguments);
    } catch (const UsageError& error) {
      ReportProblem(error.reason);
      static_cast<void>(WriteAll(STDERR_FILENO, UsageText()));
      return kExitUsage;
    }
    return Run(options);
  } catch (const std::exception& error) {
    ReportProblem(error.what());
    return kExitFailure;
  }
}
