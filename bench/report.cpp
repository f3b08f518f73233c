// The benchmarks' own main: runs them all and, with --report=FILE, writes the table of figures,
// each as a ratio against its baseline measured in the same run, with its goal beside it.
#include <benchmark/benchmark.h>
#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/thread_budget.h"

namespace {

// Medians over the repetitions when there are some, else the single run.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  // Both times are held in nanoseconds per iteration whatever unit a benchmark reports in, so any
  // two entries can be divided by each other without a conversion.
  struct Times {
    double real_ns = 0;
    double cpu_ns = 0;
  };

  // The library hands over finished runs here. A median always takes the entry of its name, while
  // a plain run takes it only when the name has none yet, so the result is the same whichever
  // arrives first. Without a median, the first plain run stays and later ones are ignored. Other
  // aggregates, such as the mean, match neither case.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      // The run name leaves out the suffix of an aggregate, so a median and its plain runs share
      // one key. It does hold the arguments and settings such as "/iterations:1" or
      // "/manual_time", which the tables below must therefore spell out.
      const std::string name = run.run_name.str();
      if (median || (run.run_type == Run::RT_Iteration && times_.count(name) == 0)) {
        // The adjusted times come in the benchmark's own unit, and the multiplier is the number of
        // those units in a second. A run of 2.5 ms has the multiplier 1e3, so 2.5 / 1e3 * 1e9
        // gives 2.5e6 ns.
        const double scale = benchmark::GetTimeUnitMultiplier(run.time_unit);
        times_[name] = {run.GetAdjustedRealTime() / scale * 1e9,
                        run.GetAdjustedCPUTime() / scale * 1e9};
      }
    }
    // The override replaces the console output of the base class, so the runs are passed on to
    // keep it.
    ConsoleReporter::ReportRuns(runs);
  }

  // The reference is into the reporter itself, which must outlive its use; main keeps the reporter
  // until the report is written.
  const std::map<std::string, Times>& times() const { return times_; }

 private:
  std::map<std::string, Times> times_;
};

// CPU time here is that of the measuring thread alone. It suits one-thread figures, but would miss
// the work done by helpers, so figures with several cores need the wall clock.
enum class Clock { kReal, kCpu };

// A figure: the time of `measured` over the time of `baseline`, and the goal for that ratio.
struct Figure {
  const char* label;
  // This and the baseline are looked up as exact run names. After a change to a benchmark's
  // arguments, iterations or repetitions the name here must change too, or the row turns into "not
  // run".
  const char* measured;
  const char* baseline;
  Clock clock;
  // Printed as it stands and not derived from the numeric goal, so the two must be changed
  // together.
  const char* goal_text;
  // Zero is a special value: WriteReport then ignores the ratio and asks for a measured time under
  // 1 ms.
  double goal;    // the bound of the ratio
  bool at_most;   // true: ratio ≤ goal; false: ratio ≥ goal (a speed-up)
  // The direction of the ratio and the direction of its bound are separate fields. Here the
  // speed-ups and node rates pair an inverted ratio with a lower bound, and the overheads pair a
  // plain ratio with an upper bound.
  bool inverted;  // true: the figure is baseline/measured (how many times faster)
};

// The rows of the report follow this order. All four power shortcuts name the same baseline, the
// plain loop on call 0, because that is the one call the loop is registered for; their ratios are
// thus against that loop and not against a loop over their own arguments.
constexpr Figure kFigures[] = {
    {"RaiseToInteger(-2147483648, 1), time against the plain loop", "BM_PowerShortcut/0",
     "BM_PowerPlainLoop/0/iterations:1/repeats:1", Clock::kReal, "< 1 ms", 0, true, false},
    {"RaiseToInteger(2147483647, 0.5)", "BM_PowerShortcut/1",
     "BM_PowerPlainLoop/0/iterations:1/repeats:1", Clock::kReal, "< 1 ms", 0, true, false},
    {"RaiseToInteger(2147483647, -1)", "BM_PowerShortcut/2",
     "BM_PowerPlainLoop/0/iterations:1/repeats:1", Clock::kReal, "< 1 ms", 0, true, false},
    {"RaiseToInteger(2147483647, 0.125)", "BM_PowerShortcut/3",
     "BM_PowerPlainLoop/0/iterations:1/repeats:1", Clock::kReal, "< 1 ms", 0, true, false},
    {"x^n chain of 2^24 factors of 1.0000001, against a bare long double chain", "BM_PowerChain",
     "BM_BareChain", Clock::kCpu, "<= 1.05 x", 1.05, true, false},
    {"evaluator, one thread, [1] sqrt(4-x*x), N = 10^6, against a bare loop",
     "BM_RulesOneThread/1/0", "BM_BareRules<1>", Clock::kCpu, "<= 1.02 x", 1.02, true, false},
    {"evaluator, one thread, [2] sin(x)/x", "BM_RulesOneThread/2/0", "BM_BareRules<2>", Clock::kCpu,
     "<= 1.02 x", 1.02, true, false},
    {"evaluator, one thread, [3] exp(-x^2)", "BM_RulesOneThread/3/0", "BM_BareRules<3>",
     Clock::kCpu, "<= 1.02 x", 1.02, true, false},
    {"evaluator, one thread, [4] atan(x)/log(2+x^2)", "BM_RulesOneThread/4/0", "BM_BareRules<4>",
     Clock::kCpu, "<= 1.02 x", 1.02, true, false},
    {"evaluator, one thread, [5] x^7", "BM_RulesOneThread/5/7", "BM_BareRules<5>/7", Clock::kCpu,
     "<= 1.02 x", 1.02, true, false},
    {"every core against one thread, [2], N = 10^6 (speed-up)", "BM_RulesAllCores/2/0",
     "BM_RulesOneThread/2/0", Clock::kReal, ">= 1.8 x", 1.8, false, true},
    {"every core against one thread, [3] (speed-up)", "BM_RulesAllCores/3/0",
     "BM_RulesOneThread/3/0", Clock::kReal, ">= 1.8 x", 1.8, false, true},
    {"every core against one thread, [4] (speed-up)", "BM_RulesAllCores/4/0",
     "BM_RulesOneThread/4/0", Clock::kReal, ">= 1.8 x", 1.8, false, true},
    {"every core against one thread, [5] n = 1000 (speed-up)",
     "BM_RulesAllCores/5/1000/iterations:1", "BM_RulesOneThread/5/1000/iterations:1", Clock::kReal,
     ">= 1.8 x", 1.8, false, true},
    {"a press on every core against the bare loops on one thread, [2] (speed-up)",
     "BM_RulesAllCores/2/0", "BM_BareRules<2>", Clock::kReal, ">= 1.9 x", 1.9, false, true},
    {"a press on every core against the bare loops on one thread, [3] (speed-up)",
     "BM_RulesAllCores/3/0", "BM_BareRules<3>", Clock::kReal, ">= 1.9 x", 1.9, false, true},
    {"a press on every core against the bare loops on one thread, [4] (speed-up)",
     "BM_RulesAllCores/4/0", "BM_BareRules<4>", Clock::kReal, ">= 1.9 x", 1.9, false, true},
    {"a press on every core against the bare loops on one thread, [5] n = 1000 (speed-up)",
     "BM_RulesAllCores/5/1000/iterations:1", "BM_BareRules<5>/1000/iterations:1", Clock::kReal,
     ">= 1.9 x", 1.9, false, true},
    {"--batch, 10^6 lines 1<TAB><TAB>0<TAB>2<TAB>4, against a plain loop of the same work on "
     "one thread (speed-up)",
     "BM_BatchTool/iterations:1", "BM_BatchPlainLoop/iterations:1", Clock::kReal, ">= 1.8 x", 1.8,
     false, true},
    {"expression against its kernel, one thread, [1] sqrt(4-x*x), N = 10^6 (node rate)",
     "BM_ExpressionAgainstKernel/1/0/1", "BM_ExpressionAgainstKernel/1/0/0", Clock::kCpu,
     ">= 0.7 x", 0.7, false, true},
    {"expression against its kernel, one thread, [2] sin(x)/x", "BM_ExpressionAgainstKernel/2/0/1",
     "BM_ExpressionAgainstKernel/2/0/0", Clock::kCpu, ">= 0.7 x", 0.7, false, true},
    {"expression against its kernel, one thread, [3] exp(-x^2)", "BM_ExpressionAgainstKernel/3/0/1",
     "BM_ExpressionAgainstKernel/3/0/0", Clock::kCpu, ">= 0.7 x", 0.7, false, true},
    {"expression against its kernel, one thread, [4] atan(x)/ln(2+x*x)",
     "BM_ExpressionAgainstKernel/4/0/1", "BM_ExpressionAgainstKernel/4/0/0", Clock::kCpu,
     ">= 0.7 x", 0.7, false, true},
    {"expression against its kernel, one thread, [5] x^7", "BM_ExpressionAgainstKernel/5/0/1",
     "BM_ExpressionAgainstKernel/5/0/0", Clock::kCpu, ">= 0.7 x", 0.7, false, true},
    {"expression against its kernel, every core, [1] sqrt(4-x*x), N = 10^6 (node rate)",
     "BM_ExpressionAgainstKernel/1/1/1", "BM_ExpressionAgainstKernel/1/1/0", Clock::kReal,
     ">= 0.7 x", 0.7, false, true},
    {"expression against its kernel, every core, [2] sin(x)/x", "BM_ExpressionAgainstKernel/2/1/1",
     "BM_ExpressionAgainstKernel/2/1/0", Clock::kReal, ">= 0.7 x", 0.7, false, true},
    {"expression against its kernel, every core, [3] exp(-x^2)", "BM_ExpressionAgainstKernel/3/1/1",
     "BM_ExpressionAgainstKernel/3/1/0", Clock::kReal, ">= 0.7 x", 0.7, false, true},
    {"expression against its kernel, every core, [4] atan(x)/ln(2+x*x)",
     "BM_ExpressionAgainstKernel/4/1/1", "BM_ExpressionAgainstKernel/4/1/0", Clock::kReal,
     ">= 0.7 x", 0.7, false, true},
    {"expression against its kernel, every core, [5] x^7", "BM_ExpressionAgainstKernel/5/1/1",
     "BM_ExpressionAgainstKernel/5/1/0", Clock::kReal, ">= 0.7 x", 0.7, false, true},
    {"ParseRealText on typical texts against strtold (times faster)", "BM_ParseRealText",
     "BM_Strtold", Clock::kCpu, ">= 3 x", 3, false, true},
    {"FormatRealText on typical values against snprintf %.15Lg (times faster)", "BM_FormatRealText",
     "BM_Snprintf", Clock::kCpu, ">= 3 x", 3, false, true},
    {"exact nodes against the walk, one thread, [1] sqrt(4-x*x), N = 10^6 (node rate)",
     "BM_ExactRulesOneThread/1/0", "BM_RulesOneThread/1/0", Clock::kCpu, ">= 0.9 x", 0.9, false,
     true},
    {"exact nodes against the walk, one thread, [2] sin(x)/x", "BM_ExactRulesOneThread/2/0",
     "BM_RulesOneThread/2/0", Clock::kCpu, ">= 0.9 x", 0.9, false, true},
    {"exact nodes against the walk, one thread, [3] exp(-x^2)", "BM_ExactRulesOneThread/3/0",
     "BM_RulesOneThread/3/0", Clock::kCpu, ">= 0.9 x", 0.9, false, true},
    {"exact nodes against the walk, one thread, [4] atan(x)/log(2+x^2)",
     "BM_ExactRulesOneThread/4/0", "BM_RulesOneThread/4/0", Clock::kCpu, ">= 0.9 x", 0.9, false,
     true},
    {"exact nodes against the walk, one thread, [5] x^7", "BM_ExactRulesOneThread/5/7",
     "BM_RulesOneThread/5/7", Clock::kCpu, ">= 0.9 x", 0.9, false, true},
};

// A speed-up on every core whose goal grows with the cores: at least `per_core` times the cores
// of this machine.
struct CoreFigure {
  const char* label;
  const char* measured;
  const char* baseline;
  // Zero marks a row for information: it gets an empty goal and an empty verdict. Otherwise the
  // goal is this times the cores, so 0.85 on 4 cores asks for a speed-up of 3.4.
  double per_core;
};

constexpr CoreFigure kCoreFigures[] = {
    {"exact nodes, every core against one thread, [1] sqrt(4-x*x), N = 10^6 (speed-up)",
     "BM_ExactRulesAllCores/1/0", "BM_ExactRulesOneThread/1/0", 0.85},
    {"exact nodes, every core against one thread, [2] sin(x)/x (speed-up)",
     "BM_ExactRulesAllCores/2/0", "BM_ExactRulesOneThread/2/0", 0.85},
    {"exact nodes, every core against one thread, [3] exp(-x^2) (speed-up)",
     "BM_ExactRulesAllCores/3/0", "BM_ExactRulesOneThread/3/0", 0.85},
    {"exact nodes, every core against one thread, [4] atan(x)/log(2+x^2) (speed-up)",
     "BM_ExactRulesAllCores/4/0", "BM_ExactRulesOneThread/4/0", 0.85},
    {"exact nodes, every core against one thread, [5] x^7 (speed-up)", "BM_ExactRulesAllCores/5/7",
     "BM_ExactRulesOneThread/5/7", 0.85},
    {"the walk, every core against one thread, [1] sqrt(4-x*x) (speed-up, for information)",
     "BM_RulesAllCores/1/0", "BM_RulesOneThread/1/0", 0},
    {"the walk, every core against one thread, [5] x^7 (speed-up, for information)",
     "BM_RulesAllCores/5/7", "BM_RulesOneThread/5/7", 0},
};

// The machine's ceiling for a press on every core: the one-thread press apart on every core at
// once (`apart`), against one thread alone, and the press on every core against that ceiling.
struct Ceiling {
  const char* label;
  // This benchmark sets its own time, one over the presses a second summed over the threads. Four
  // cores at 10 presses a second each make 40, hence 25 ms a press, which can be compared directly
  // with the time of a single shared press.
  const char* apart;
  const char* one_thread;
  const char* all_cores;
};

constexpr Ceiling kCeilings[] = {
    {"[1] sqrt(4-x*x)", "BM_ExactRulesApartOnEveryCore/1/0/iterations:2/manual_time",
     "BM_ExactRulesOneThread/1/0", "BM_ExactRulesAllCores/1/0"},
    {"[5] x^7", "BM_ExactRulesApartOnEveryCore/5/7/iterations:2/manual_time",
     "BM_ExactRulesOneThread/5/7", "BM_ExactRulesAllCores/5/7"},
};

// With every core, the share of the one-thread run's CPU time that the calling thread still
// spends: about 1/cores when the nodes are shared out, whatever the load of the machine.
struct Share {
  const char* label;
  const char* all_cores;
  const char* one_thread;
};

// These names also serve kFigures, but there the wall clock is read and here the CPU time of the
// same runs.
constexpr Share kShares[] = {
    {"[2]", "BM_RulesAllCores/2/0", "BM_RulesOneThread/2/0"},
    {"[3]", "BM_RulesAllCores/3/0", "BM_RulesOneThread/3/0"},
    {"[4]", "BM_RulesAllCores/4/0", "BM_RulesOneThread/4/0"},
    {"[5] n = 1000", "BM_RulesAllCores/5/1000/iterations:1",
     "BM_RulesOneThread/5/1000/iterations:1"},
};

// The format must hold exactly one conversion, and that for a double. A text beyond 63 characters
// would be cut.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Machine() {
  utsname names{};
  uname(&names);
  std::string model = "unknown processor";
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test. The first processor listed speaks for all; if the file cannot be read, the loop
    // never runs and the default name stays.
    if (line.rfind("model name", 0) == 0) {
      // Skips the colon and the space after it.
      model = line.substr(line.find(':') + 2);
      break;
    }
  }
  // Three averages are fetched, but only the first, over one minute, is reported.
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  const unsigned cores = integrale::CoresOfThisProcess();
  const unsigned online = std::thread::hardware_concurrency();
  const std::string of_them =
      cores == online ? "" : " (of " + std::to_string(online) + " on the machine)";
  return model + ", " + std::to_string(cores) + " cores for the run" + of_them + ", " +
         names.sysname + " " + names.release + "; load average " + Format("%.2f", load[0]) +
         " when the report was written";
}

// The goals are judged here, from the collected times alone. A figure with a goal keeps its row as
// "not run" when a benchmark was left out, so a filtered run still shows what it did not check;
// the ceilings and shares, which have no goal, are dropped instead.
void WriteReport(const std::string& path, const std::string& command,
                 const std::map<std::string, CollectingReporter::Times>& times) {
  // Opening the file empties an earlier report at that path.
  std::ofstream out(path);
  out << "# Performance\n\n"
      << "Written by `make bench`. Every figure is a ratio of two benchmarks measured in the same "
         "run (medians of the repetitions), so that a busy machine slows both sides alike.\n\n"
      << "- Machine: " << Machine() << "\n"
      << "- Command: `" << command << "`\n"
      << "- Clock: CPU time of the measuring thread for one-thread figures, wall-clock time for "
         "figures with several cores and for the integer power.\n\n"
      << "| Figure | Measured | Baseline | Ratio | Goal | Met |\n"
      << "|---|---|---|---|---|---|\n";
  for (const Figure& f : kFigures) {
    const auto m = times.find(f.measured);
    const auto b = times.find(f.baseline);
    if (m == times.end() || b == times.end()) {
      out << "| " << f.label << " | not run | | | " << f.goal_text << " | |\n";
      continue;
    }
    // Both sides must be read from the same clock, or the ratio would mean nothing.
    const double mt = f.clock == Clock::kReal ? m->second.real_ns : m->second.cpu_ns;
    const double bt = f.clock == Clock::kReal ? b->second.real_ns : b->second.cpu_ns;
    // With a baseline of 10 ms and a measured time of 4 ms, an inverted figure gives 2.5, a
    // speed-up, and a plain one 0.4, a share of the baseline's time.
    const double ratio = f.inverted ? bt / mt : mt / bt;
    const bool absolute = f.goal == 0;  // the power's shortcuts: an absolute bound of 1 ms
    // Times are in nanoseconds, so 1e6 is the 1 ms of the absolute goal.
    const bool met = absolute ? mt < 1e6 : (f.at_most ? ratio <= f.goal : ratio >= f.goal);
    // An absolute row shows its ratio as a fraction, since three decimals would round it to
    // nothing: 2 us against 4 s prints as 1/2e+06.
    out << "| " << f.label << " | " << Format("%.4g us", mt / 1e3) << " | "
        << Format("%.4g us", bt / 1e3) << " | "
        << (absolute ? Format("1/%.3g", bt / mt) : Format("%.3f x", ratio)) << " | " << f.goal_text
        << " | " << (met ? "yes" : "**no**") << " |\n";
  }
  // The cores the run may use, as the pool counts them: under taskset, those of its mask.
  const unsigned cores = integrale::CoresOfThisProcess();
  for (const CoreFigure& f : kCoreFigures) {
    const auto m = times.find(f.measured);
    const auto b = times.find(f.baseline);
    const double goal = f.per_core * cores;
    // The text rounds the goal to two digits while the verdict uses the full value: 12 cores print
    // 10 but need 10.2.
    const std::string goal_text =
        f.per_core == 0 ? "" : Format(">= %.2g x", goal) + " (" + std::to_string(cores) + " cores)";
    if (m == times.end() || b == times.end()) {
      out << "| " << f.label << " | not run | | | " << goal_text << " | |\n";
      continue;
    }
    // Wall-clock time, as the calling thread's CPU time would leave out the helpers and make the
    // speed-up look too large.
    const double ratio = b->second.real_ns / m->second.real_ns;
    out << "| " << f.label << ", " << cores << " cores | "
        << Format("%.4g us", m->second.real_ns / 1e3) << " | "
        << Format("%.4g us", b->second.real_ns / 1e3) << " | " << Format("%.3f x", ratio) << " | "
        << goal_text << " | "
        << (f.per_core == 0 ? ""
            : ratio >= goal ? "yes"
                            : "**no**")
        << " |\n";
  }
  for (const Ceiling& c : kCeilings) {
    const auto apart = times.find(c.apart);
    const auto one = times.find(c.one_thread);
    const auto all = times.find(c.all_cores);
    // Both rows of a ceiling need the apart run, so one missing name drops the pair.
    if (apart == times.end() || one == times.end() || all == times.end()) {
      continue;
    }
    // The apart run's time is that of one press with every core at work apart.
    out << "| the machine's ceiling: the one-thread press apart on every core at once against "
           "one thread alone, "
        << c.label << ", " << cores << " cores (speed-up, for information) | "
        << Format("%.4g us", apart->second.real_ns / 1e3) << " a press | "
        << Format("%.4g us", one->second.real_ns / 1e3) << " | "
        << Format("%.3f x", one->second.real_ns / apart->second.real_ns) << " | | |\n"
        << "| exact nodes, every core against the machine's ceiling, " << c.label << ", " << cores
        << " cores (share of it, for information) | "
        << Format("%.4g us", all->second.real_ns / 1e3) << " | "
        << Format("%.4g us", apart->second.real_ns / 1e3) << " a press | "
        << Format("%.3f x", apart->second.real_ns / all->second.real_ns) << " | | |\n";
  }
  // If one thread spends 40 ms of CPU time and the caller spends 10 ms with four cores at work,
  // the share is 0.25, which shows an even split even when other load stretches the wall-clock
  // time.
  for (const Share& share : kShares) {
    const auto m = times.find(share.all_cores);
    const auto b = times.find(share.one_thread);
    if (m != times.end() && b != times.end()) {
      out << "| every core: CPU time left on the calling thread, " << share.label
          << " (for information) | " << Format("%.4g us", m->second.cpu_ns / 1e3) << " | "
          << Format("%.4g us", b->second.cpu_ns / 1e3) << " | "
          << Format("%.3f x", m->second.cpu_ns / b->second.cpu_ns) << " | about 1/cores | |\n";
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string report;
  // A fixed name stands in for argv[0], so the path the program was started by stays out of the
  // report.
  std::string command = "integrale_bench";
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    // Nine is the length of "--report=", and the text after it is the path. The option is kept
    // from both the library's arguments and the recorded command. If it is given twice the last
    // one counts, and an empty path means no report.
    if (std::strncmp(argv[i], "--report=", 9) == 0) {
      report = argv[i] + 9;
      continue;
    }
    if (i > 0) {
      command += std::string(" ") + argv[i];
    }
    // The program name is kept here, though not in the command, because the library expects its
    // options from the second argument on.
    args.push_back(argv[i]);
  }
  // The library takes out the options it recognises and lowers this count to match; the vector's
  // own size does not follow.
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The report must wait until the benchmarks have run, since the reporter's map is filled only
  // during them.
  if (!report.empty()) {
    WriteReport(report, command, reporter.times());
  }
  // A missed goal shows in the table alone and does not change the exit status.
  return 0;
}
