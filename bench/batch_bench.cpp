// The many-case path of the tool: --batch on a million trivial lines, read from a file and
// answered into /dev/null on the process's pool, against a plain loop on one thread of the same
// work in the same process: each line split into its texts, Calculate, the three result texts
// into one output.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compute_pool.h"
#include "tools/batch.h"
#include "tools/case_line.h"
#include "tools/output.h"

namespace integrale {
namespace {

constexpr int kLines = 1'000'000;
constexpr const char* kLine = "1\t\t0\t2\t4\n";

// The input file, written once for the whole run and removed at its end.
class InputFile {
 public:
  InputFile() {
    const int fd = mkstemp(path_.data());
    std::string text;
    for (int i = 0; i < kLines; ++i) {
      text += kLine;
    }
    if (fd < 0 || !WriteAll(fd, text)) {
      std::perror("batch bench input");
    }
    ::close(fd);
  }
  ~InputFile() { ::unlink(path_.c_str()); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  static const std::string& Path() {
    static const InputFile file;
    return file.path_;
  }

 private:
  std::string path_ = "/tmp/integrale_batch_bench_XXXXXX";
};

void BM_BatchTool(benchmark::State& state) {
  const std::string& input = InputFile::Path();
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        RunBatch({input}, null, BatchLimits{}, AnswerFormat{}, ComputePool::OfProcess()));
  }
  ::close(null);
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_BatchTool)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same lines in memory, each split into its texts, calculated and answered in turn.
void BM_BatchPlainLoop(benchmark::State& state) {
  std::string input;
  for (int i = 0; i < kLines; ++i) {
    input += kLine;
  }
  for (auto _ : state) {
    std::string out;
    std::string_view rest = input;
    while (!rest.empty()) {
      const std::size_t newline = rest.find('\n');
      AppendAnswerOf(SplitCaseLine(rest.substr(0, newline)), AnswerFormat{}, out);
      rest.remove_prefix(newline + 1);
      if (out.size() >= (std::size_t{1} << 16)) {
        benchmark::DoNotOptimize(out.data());
        out.clear();
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_BatchPlainLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace integrale
