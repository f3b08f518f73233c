// The number texts on typical field texts and values, each beside the C library's conversion of
// the same inputs in the same run (strtold, snprintf "%.15Lg"); and the linear cost of a very
// long text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "numtext/number_text.h"

namespace integrale {
namespace {

// Texts as users type them and as the result fields show them.
const char* const kTypicalTexts[] = {
    "-1.5",
    "3.14159265358979",
    "1E-5",
    "0.75",
    "2",
    "10",
    "-1",
    "0.001",
    "1.48873667952733",
    "6.66666666666667E-6",
    "1000000",
    "2.5E300",
};

// Results as calculations give them: thirds, π, halves, large and small powers of ten.
const Real kTypicalValues[] = {
    1.0L / 3,
    0xC.90FDAA22168C235p-2L,
    1234.5L,
    1E15L,
    2.0L / 3 * 1E-5L,
    0.5L,
    100,
    -2.5E-300L,
    1.48873667952733L,
    0.0001L,
    2.99570906810244L,
    1E-5L,
};

void BM_ParseRealText(benchmark::State& state) {
  for (auto _ : state) {
    for (const char* text : kTypicalTexts) {
      benchmark::DoNotOptimize(ParseRealText(text));
    }
  }
  state.SetItemsProcessed(state.iterations() * std::size(kTypicalTexts));
}
BENCHMARK(BM_ParseRealText);

void BM_Strtold(benchmark::State& state) {
  for (auto _ : state) {
    for (const char* text : kTypicalTexts) {
      benchmark::DoNotOptimize(std::strtold(text, nullptr));
    }
  }
  state.SetItemsProcessed(state.iterations() * std::size(kTypicalTexts));
}
BENCHMARK(BM_Strtold);

void BM_FormatRealText(benchmark::State& state) {
  for (auto _ : state) {
    for (const Real value : kTypicalValues) {
      benchmark::DoNotOptimize(FormatRealText(value));
    }
  }
  state.SetItemsProcessed(state.iterations() * std::size(kTypicalValues));
}
BENCHMARK(BM_FormatRealText);

void BM_Snprintf(benchmark::State& state) {
  char text[32];
  for (auto _ : state) {
    for (const Real value : kTypicalValues) {
      benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.15Lg", value));
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * std::size(kTypicalValues));
}
BENCHMARK(BM_Snprintf);

void BM_ParseLongRealText(benchmark::State& state) {
  const std::string text = "0." + std::string(static_cast<std::size_t>(state.range(0)), '0') + "1";
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseRealText(text));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseLongRealText)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

void BM_ParseIntegerText(benchmark::State& state) {
  const std::string text = "-2147483648";
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseIntegerText(text));
  }
}
BENCHMARK(BM_ParseIntegerText);

}  // namespace
}  // namespace integrale
