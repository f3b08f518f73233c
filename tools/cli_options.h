// The command line of integrale-cli: which job to run, the texts of the five input fields, and
// how the numbers are written.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "analysis/adaptive_integral.h"
#include "analysis/expression_integral.h"
#include "commands/calculator_case.h"

namespace integrale {

enum class CliJob { Calculate, Batch, Table, Adaptive, Help, Version };

struct CliOptions {
  CliJob job = CliJob::Calculate;
  CaseInput input;    // a field never given stays empty, as in a fresh window; -e its expression
  int doublings = 0;  // K of --tabella: rows N, 2N, …, 2^K·N
  bool tab_separated = false;
  bool exact = false;  // --esatto: every number as the shortest text that reads back to it
  bool json = false;
  std::optional<std::string> picture;    // --grafico FILE.svg
  std::vector<std::string> batch_files;  // --batch FILE…: none, or "-", is standard input
  bool expression_lines = false;         // --espressioni: each line of --batch an expression case
  std::optional<unsigned> threads;       // -j N: the threads of computation at once
  AdaptiveTolerance tolerance;           // --adattiva's, its relative part from --tolleranza
  // --limite-esatto SECONDI: the time the table's true value may take.
  std::chrono::nanoseconds truth_budget = kDefaultTruthBudget;
};

// The longest --limite-esatto, in seconds: a day.
inline constexpr int kMostTruthSeconds = 86400;

// A command line that cannot be run, with the reason in Italian.
struct UsageError {
  std::string reason;
};

// The widest table: 2^30·N already leaves 32 bits for every N above 1.
inline constexpr int kMaxDoublings = 30;

// Reads the arguments after the program's name with getopt_long: options and their values in
// any order, "--" ends the options, a long option may be abbreviated while it stays unambiguous,
// and an option's value is the next argument whatever it begins with ("-a -1"). Each field value
// is taken verbatim, also when empty; the last of repeated options wins. A calculation or a
// table without -a or -b is refused. Throws UsageError.
CliOptions ParseCommandLine(const std::vector<std::string>& arguments);

// The short usage that follows a usage error, and the whole help of --help.
const char* UsageText();
const std::string& HelpText();

}  // namespace integrale
