// integrale-cli: the window's calculation from the command line, one case, a stream of cases,
// a convergence table, and their pictures.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "base/real.h"
#include "commands/calculator_case.h"
#include "engine/call_limits.h"
#include "engine/compute_pool.h"
#include "engine/quadrature.h"
#include "engine/stop_request.h"
#include "numtext/decimal_mark.h"
#include "numtext/number_text.h"
#include "pictures/pictures.h"
#include "tools/adaptive.h"
#include "tools/batch.h"
#include "tools/cli_options.h"
#include "tools/convergence_table.h"
#include "tools/failure_text.h"
#include "tools/number_style.h"
#include "tools/output.h"
#include "tools/output_file.h"
#include "tools/table_text.h"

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
    ReportSystemError("errore di scrittura", errno, FileUse::kWrite);
    return kExitFailure;
  }
  return kExitOk;
}

// --grafico's file, created before anything is computed: a name that cannot be written fails
// the run at once, with nothing printed. None without --grafico.
struct PictureFile {
  std::optional<OutputFile> file;

  // False, with the reason on standard error, when the file cannot be created.
  bool Open(const CliOptions& options) {
    if (!options.picture) {
      return true;
    }
    file.emplace(*options.picture);
    if (!file->Error().empty()) {
      ReportProblem(file->Error());
      return false;
    }
    return true;
  }

  // The picture into its file; a disk that refuses fails the run.
  int Save(const std::string& document) {
    if (!file->Commit(document)) {
      ReportProblem(file->Error());
      return kExitFailure;
    }
    return kExitOk;
  }
};

// The three results under the window's own labels, or the error box's text on standard error
// with the node where the integrand failed. The picture is drawn also for a failing calculation,
// with its failing node, but not for a text that is not a number, which leaves nothing to draw.
int RunOneCalculation(const CliOptions& options) {
  PictureFile picture;
  if (!picture.Open(options)) {
    return kExitFailure;
  }
  const CaseAnswer answer = RunCase(options.input);
  const int saved = picture.file && !answer.InputError()
                        ? picture.Save(CalculationPicture(answer.read, answer.outcome))
                        : kExitOk;
  if (!answer.Ok()) {
    static_cast<void>(WriteAll(
        STDERR_FILENO, CaseFailureText(*answer.Error(),
                                       options.exact ? NumberStyle::Exact : NumberStyle::Window)));
    return kExitFailure;
  }
  if (saved != kExitOk) {
    return saved;
  }
  if (!options.exact) {
    return Print("INTEGRALE(Formula chiusa)= " + answer.closed + "\nINTEGRALE(Formula aperta)= " +
                 answer.open + "\nValore interpolato = " + answer.interpolated + "\n");
  }
  // S as the window formed it: (2M + T) times the Real nearest 1/3.
  const CaseOutcome& outcome = answer.outcome;
  return Print("INTEGRALE(Formula chiusa)= " + ExactRealText(*outcome.closed) +
               "\nINTEGRALE(Formula aperta)= " + ExactRealText(*outcome.open) +
               "\nValore interpolato = " + ExactRealText(*outcome.interpolated) + "\n");
}

// The table's progress on standard error, once it has taken more than a second and only for a
// terminal: each row costs as much as all rows before it, so the wait would otherwise be blind.
class TableProgressLine {
 public:
  TableProgressLine() : start_(std::chrono::steady_clock::now()), shown_(false) {}
  TableProgressLine(const TableProgressLine&) = delete;
  TableProgressLine& operator=(const TableProgressLine&) = delete;
  ~TableProgressLine() {
    if (shown_) {
      static_cast<void>(WriteAll(STDERR_FILENO, "\r\x1b[K"));
    }
  }

  void Show(int row, int rows, std::int32_t steps) {
    Put("riga " + FormatIntegerText(row + 1) + " di " + FormatIntegerText(rows) +
        " (N = " + FormatIntegerText(steps) + ")");
  }

  // The true value, computed before the rows: the seconds it has taken of its budget.
  void ShowTruth(std::chrono::nanoseconds spent, std::chrono::nanoseconds budget) {
    Put("valore esatto, " +
        FormatIntegerText(static_cast<std::int32_t>(
            std::chrono::duration_cast<std::chrono::seconds>(spent).count())) +
        " s di " + SecondsText(budget) + "…");
  }

 private:
  void Put(const std::string& what) {
    if (std::chrono::steady_clock::now() - start_ < std::chrono::seconds(1) ||
        isatty(STDERR_FILENO) == 0) {
      return;
    }
    shown_ = true;
    static_cast<void>(WriteAll(STDERR_FILENO, "\r\x1b[Ktabella: " + what));
  }

  std::chrono::steady_clock::time_point start_;
  bool shown_;
};

// SIGINT during a table: a request to stop, which the table honours between two evaluations,
// ending with the rows computed so far. Set by the handler only.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int /*signal*/) {
  interrupted = 1;
}

// The handler of SIGINT for its lifetime, the earlier one put back after.
class InterruptAsStop {
 public:
  InterruptAsStop() {
    struct sigaction action = {};
    action.sa_handler = &OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &earlier_);
  }
  ~InterruptAsStop() { sigaction(SIGINT, &earlier_, nullptr); }
  InterruptAsStop(const InterruptAsStop&) = delete;
  InterruptAsStop& operator=(const InterruptAsStop&) = delete;

  static bool Requested(void* /*context*/) noexcept { return interrupted != 0; }

 private:
  struct sigaction earlier_ = {};
};

// The end of a table at SIGINT, once its rows are written: SIGINT's own, as for any program
// that a shell runs.
[[noreturn]] void EndByInterrupt(std::size_t rows_done, int rows) {
  ReportProblem("tabella interrotta: righe scritte " +
                FormatIntegerText(static_cast<std::int32_t>(rows_done)) + " di " +
                FormatIntegerText(rows));
  std::signal(SIGINT, SIG_DFL);
  std::raise(SIGINT);
  std::_Exit(128 + SIGINT);
}

// --tabella --tsv writes each row as soon as it is done, so that an interrupted run keeps the
// finished rows; the aligned text waits for all rows, whose widths it needs, and so does JSON.
class StreamedRows {
 public:
  StreamedRows(bool on, NumberStyle style) : on_(on), style_(style) {}

  void AddRow(const ConvergenceTable& table) {
    if (!on_) {
      return;
    }
    Header(table.values.nodes);
    Put(TabSeparatedLine(RowCells(table, table.rows.size() - 1, style_), table.values.nodes,
                         false));
    // The formatting's flags stay out of the next row's calculation.
    ClearFloatFlags();
  }

  // The header of a table that has no row; the exit code of the writing.
  int Finish(NodePlacement nodes) {
    if (on_) {
      Header(nodes);
    }
    if (failed_) {
      ReportSystemError("errore di scrittura", failure_, FileUse::kWrite);
      return kExitFailure;
    }
    return kExitOk;
  }

 private:
  void Header(NodePlacement nodes) {
    if (!header_written_) {
      header_written_ = true;
      Put(TabSeparatedLine(HeaderCells(), nodes, true));
    }
  }

  // After a refusal nothing more is written; the error is told once, at the end.
  void Put(const std::string& line) {
    if (!failed_ && !WriteAll(STDOUT_FILENO, line)) {
      failed_ = true;
      failure_ = errno;
    }
  }

  bool on_;
  NumberStyle style_;
  bool header_written_ = false;
  bool failed_ = false;
  int failure_ = 0;
};

int RunTable(const CliOptions& options) {
  PictureFile picture;
  if (!picture.Open(options)) {
    return kExitFailure;
  }
  const NumberStyle style = options.exact ? NumberStyle::Exact : NumberStyle::Window;
  StreamedRows streamed(options.tab_separated, style);
  TableOutcome outcome;
  try {
    const InterruptAsStop interrupt;
    StopRequest stop(&InterruptAsStop::Requested, nullptr);
    const ScopedCallLimits limits({&stop, std::nullopt});
    TableProgressLine progress;
    const TruthLimits truth{options.truth_budget,
                            [&progress, &options](std::chrono::nanoseconds spent) {
                              progress.ShowTruth(spent, options.truth_budget);
                            }};
    outcome = RunConvergenceTable(
        options.input, options.doublings,
        [&progress](int row, int rows, std::int32_t steps) { progress.Show(row, rows, steps); },
        truth, [&streamed](const ConvergenceTable& table) { streamed.AddRow(table); });
  } catch (const Stopped&) {
    // In the first row, which the window's reading of the texts computes before the table.
    ResetFloatEnvironment();
    if (picture.file) {
      picture.file->Discard();
    }
    EndByInterrupt(0, options.doublings + 1);
  }
  if (!outcome.table) {
    static_cast<void>(WriteAll(STDERR_FILENO, outcome.input_error + "\n"));
    return kExitFailure;
  }
  const ConvergenceTable& table = *outcome.table;
  const int saved =
      picture.file ? picture.Save(ConvergencePicture(outcome.values, table)) : kExitOk;
  int printed = kExitOk;
  if (options.tab_separated) {
    printed = streamed.Finish(table.values.nodes);
  } else if (options.json) {
    printed = Print(TableJson(table, outcome.values));
  } else {
    printed = Print(AlignedTable(TableCells(table, style)));
  }
  if (const std::optional<std::string> note = TrueValueNote(table.true_value, options.truth_budget);
      note && !table.stopped) {
    ReportProblem(*note);
  }
  if (table.cut_short) {
    ReportProblem("2^K N supera 2147483647: la tabella si ferma a N = " +
                  FormatIntegerText(table.rows.back().steps));
  }
  if (table.stopped) {
    EndByInterrupt(table.rows.size(), options.doublings + 1);
  }
  return printed != kExitOk ? printed : saved;
}

// --adattiva: the value with its estimate, or the error box's text with the failing node on
// standard error, as a failing calculation; a tolerance out of reach is a warning, as the
// table's cut is.
int RunAdaptive(const CliOptions& options) {
  const NumberStyle style = options.exact ? NumberStyle::Exact : NumberStyle::Window;
  const AdaptiveAnswer answer = RunAdaptiveCase(options.input, options.tolerance);
  if (answer.input_error) {
    static_cast<void>(WriteAll(STDERR_FILENO, *answer.input_error + "\n"));
    return kExitFailure;
  }
  const AdaptiveOutcome& outcome = answer.outcome;
  if (!options.json && !outcome.Ok()) {
    static_cast<void>(WriteAll(STDERR_FILENO, CaseFailureText(*outcome.failure, style)));
    return kExitFailure;
  }
  const int printed =
      Print(options.json ? AdaptiveJson(answer, options.tolerance) : AdaptiveText(outcome, style));
  if (outcome.Ok() && !outcome.reached) {
    ReportProblem("tolleranza non raggiunta: " +
                  ToleranceMissedText(outcome, options.tolerance, style));
  }
  return printed != kExitOk || !outcome.Ok() ? kExitFailure : kExitOk;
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
      return RunBatch(options.batch_files, STDOUT_FILENO, BatchLimits{},
                      {options.exact ? NumberStyle::Exact : NumberStyle::Window, options.json,
                       options.expression_lines ? LineForm::kExpressions : LineForm::kChoices,
                       options.input.nodes},
                      ComputePool::OfProcess());
    case CliJob::Table:
      return RunTable(options);
    case CliJob::Adaptive:
      return RunAdaptive(options);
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
    // The caller's count before any work: the pool has started no thread yet.
    if (options.threads) {
      ComputePool::OfProcess().SetThreads(*options.threads);
    }
    return Run(options);
  } catch (const std::exception& error) {
    ReportProblem(error.what());
    return kExitFailure;
  }
}
