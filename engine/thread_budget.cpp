#include "engine/thread_budget.h"

#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace integrale {

std::optional<unsigned> ThreadCountOfText(std::string_view text) {
  text = text.substr(0, text.find(','));
  const auto is_space = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && is_space(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && is_space(text.back())) {
    text.remove_suffix(1);
  }
  if (text.empty()) {
    return std::nullopt;
  }
  std::uint64_t count = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    // Saturates long before 64 bits could overflow: every figure above the clamp is the clamp.
    count = std::min<std::uint64_t>(count * 10 + static_cast<unsigned>(c - '0'), kMostThreads);
  }
  return std::max(1u, static_cast<unsigned>(count));
}

unsigned CoresOfThisProcess() noexcept {
  // Counted once: the mask is asked of the system, and every rule's schedule asks for it.
  static const unsigned cores = [] {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
      return static_cast<unsigned>(CPU_COUNT(&allowed));
    }
    return std::max(1u, std::thread::hardware_concurrency());
  }();
  return cores;
}

unsigned ThreadBudgetOf(const ThreadSources& sources) {
  std::optional<unsigned> count = sources.chosen;
  for (const char* text : {sources.integrale_threads, sources.omp_num_threads}) {
    if (!count && text != nullptr) {
      count = ThreadCountOfText(text);
    }
  }
  return std::clamp(count.value_or(sources.cores), 1u, kMostThreads);
}

unsigned ThreadBudgetOfProcess(std::optional<unsigned> chosen) {
  // getenv is read here only, never written by this program.
  return ThreadBudgetOf({chosen, std::getenv("INTEGRALE_THREADS"), std::getenv("OMP_NUM_THREADS"),
                         CoresOfThisProcess()});
}

}  // namespace integrale
