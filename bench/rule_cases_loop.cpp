// The baseline of the Python module's rules over many cases: the same rules on the same cases,
// one case after another on one thread, in a plain loop. Reads the cases from a file the
// benchmark wrote (their count, then the arrays choice, exponent, a, b and N in turn, in this
// machine's formats) and prints the best time of the loop over the repetitions, in seconds.
//
//     integrale_rule_cases_loop CASES_FILE [REPETITIONS]
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <variant>
#include <vector>

#include "base/real.h"
#include "engine/integrand_choices.h"
#include "engine/integrand_rules.h"
#include "engine/quadrature.h"

namespace integrale {
namespace {

struct Cases {
  std::vector<std::int32_t> choice, exponent, steps;
  std::vector<Real> a, b;
};

template <class T>
bool ReadArray(std::FILE* file, std::vector<T>& values, std::size_t count) {
  values.resize(count);
  return std::fread(values.data(), sizeof(T), count, file) == count;
}

bool ReadCases(const char* path, Cases& cases) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    return false;
  }
  std::uint64_t count = 0;
  const bool read = std::fread(&count, sizeof count, 1, file) == 1 &&
                    ReadArray(file, cases.choice, count) &&
                    ReadArray(file, cases.exponent, count) && ReadArray(file, cases.a, count) &&
                    ReadArray(file, cases.b, count) && ReadArray(file, cases.steps, count);
  std::fclose(file);
  return read;
}

// T, M and S of every case; their sum keeps the loop from being thrown away.
Real RunAll(const Cases& cases) {
  const NodeSchedule alone{.helpers = 0};
  const auto no_effect = [] {};
  Real total = 0;
  for (std::size_t i = 0; i < cases.choice.size(); ++i) {
    try {
      std::visit(
          [&](const auto& kernel) {
            const Real closed =
                ClosedTrapezoidOf(cases.a[i], cases.b[i], cases.steps[i], kernel, no_effect, alone);
            const Real open =
                OpenMidpointOf(cases.a[i], cases.b[i], cases.steps[i], kernel, no_effect, alone);
            total = total + InterpolatedValue(closed, open);
          },
          ChoiceOf(ClampChoice(cases.choice[i])).kernel(cases.exponent[i]));
    } catch (...) {
      ResetFloatEnvironment();
    }
  }
  return total;
}

}  // namespace
}  // namespace integrale

int main(int argc, char** argv) {
  using namespace integrale;
  Cases cases;
  if (argc < 2 || !ReadCases(argv[1], cases)) {
    std::fputs("usage: integrale_rule_cases_loop CASES_FILE [REPETITIONS]\n", stderr);
    return 2;
  }
  int repetitions = 3;
  if (argc > 2) {
    const std::string_view text(argv[2]);
    std::from_chars(text.data(), text.data() + text.size(), repetitions);
  }
  ResetFloatEnvironment();
  double best = 0;
  volatile Real sink = 0;
  for (int r = 0; r < repetitions; ++r) {
    const auto start = std::chrono::steady_clock::now();
    sink = RunAll(cases);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = r == 0 || took.count() < best ? took.count() : best;
  }
  static_cast<void>(sink);
  std::printf("%.6f\n", best);
  return 0;
}
