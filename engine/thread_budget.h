// How many threads compute at once in this process. The caller decides: its explicit choice
// first (integrale-cli -j N, a library caller's own figure), then the environment variable
// INTEGRALE_THREADS, then OMP_NUM_THREADS (which NumPy's BLAS follows and Dask's nanny sets to 1
// in each worker process), then the cores of the affinity mask.
#pragma once

#include <optional>
#include <string_view>

namespace integrale {

// A budget above this is taken as this: more threads than any machine of ours has cores only
// cost memory and switches.
inline constexpr unsigned kMostThreads = 256;

// The thread count a text asks for: decimal digits, the first of a comma-separated list (as
// OMP_NUM_THREADS gives one per nesting level), spaces around it allowed; 0 counts as 1 and more
// than kMostThreads as kMostThreads. Anything else is no number: nullopt, and the next source in
// line decides.
std::optional<unsigned> ThreadCountOfText(std::string_view text);

// The cores of the process's affinity mask (which a container or taskset narrows), at least 1.
unsigned CoresOfThisProcess() noexcept;

struct ThreadSources {
  std::optional<unsigned> chosen;           // the caller's explicit choice
  const char* integrale_threads = nullptr;  // the texts of the variables, null when unset
  const char* omp_num_threads = nullptr;
  unsigned cores = 1;
};

// The first source in line that names a count, clamped to 1 … kMostThreads.
unsigned ThreadBudgetOf(const ThreadSources& sources);

// The budget from this process's environment and cores, with the caller's choice when it has one.
unsigned ThreadBudgetOfProcess(std::optional<unsigned> chosen = std::nullopt);

}  // namespace integrale
