// Cost of the number texts: typical field texts, and the linear cost of a very long one.
#include <benchmark/benchmark.h>

#include <string>

#include "numtext/number_text.h"

namespace integrale {
namespace {

void BM_FormatRealText(benchmark::State& state) {
  Real x = 1.48873667952733L;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatRealText(x));
    x *= 1.0000001L;
  }
}
BENCHMARK(BM_FormatRealText);

void BM_ParseRealText(benchmark::State& state) {
  const std::string text = "-1.49610650499966E-12";
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseRealText(text));
  }
}
BENCHMARK(BM_ParseRealText);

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
