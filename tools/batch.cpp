#include "tools/batch.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/real.h"
#include "engine/compute_pool.h"
#include "tools/case_answer.h"
#include "tools/case_line.h"
#include "tools/output.h"

namespace integrale {

namespace {

// Lines are counted with a small overhead each, so that a million empty lines are bounded too.
constexpr std::size_t kLineOverhead = 64;

struct Chunk {
  std::uint64_t index = 0;
  std::vector<std::string> lines;
  std::vector<bool> overlong;  // such a line is held as an empty text
  std::size_t bytes = 0;
};

// The queue of chunks to answer, the answers waiting for their turn, and the budget of pending
// bytes that holds the reader back.
class Pipeline {
 public:
  explicit Pipeline(const BatchLimits& limits) : limits_(limits) {}

  // Reader: waits until the pending bytes are within the budget, then hands the chunk on.
  void Submit(Chunk chunk) {
    std::unique_lock lock(mutex_);
    space_.wait(lock, [this] { return pending_bytes_ < limits_.max_pending_bytes; });
    pending_bytes_ += chunk.bytes;
    ++submitted_;
    work_.push_back(std::move(chunk));
    work_ready_.notify_one();
  }

  void CloseInput() {
    const std::lock_guard lock(mutex_);
    input_closed_ = true;
    work_ready_.notify_all();
    answer_ready_.notify_all();
  }

  // Worker: the next chunk, or false once the input is closed and every chunk taken.
  bool Take(Chunk& chunk) {
    std::unique_lock lock(mutex_);
    work_ready_.wait(lock, [this] { return !work_.empty() || input_closed_; });
    if (work_.empty()) {
      return false;
    }
    chunk = std::move(work_.front());
    work_.pop_front();
    return true;
  }

  void Answer(std::uint64_t index, std::string text, std::size_t bytes) {
    const std::lock_guard lock(mutex_);
    answers_.emplace(index, Answered{std::move(text), bytes});
    answer_ready_.notify_all();
  }

  // Writer: the answers of the next chunk in input order, or false after the last one.
  bool NextAnswer(std::string& text) {
    std::unique_lock lock(mutex_);
    answer_ready_.wait(lock, [this] {
      return answers_.count(written_) != 0 || (input_closed_ && written_ == submitted_);
    });
    const auto next = answers_.find(written_);
    if (next == answers_.end()) {
      return false;
    }
    text = std::move(next->second.text);
    pending_bytes_ -= next->second.bytes;
    answers_.erase(next);
    ++written_;
    space_.notify_one();
    return true;
  }

 private:
  struct Answered {
    std::string text;
    std::size_t bytes;
  };

  const BatchLimits& limits_;
  std::mutex mutex_;
  std::condition_variable space_;
  std::condition_variable work_ready_;
  std::condition_variable answer_ready_;
  std::deque<Chunk> work_;
  std::map<std::uint64_t, Answered> answers_;
  std::size_t pending_bytes_ = 0;
  std::uint64_t submitted_ = 0;
  std::uint64_t written_ = 0;
  bool input_closed_ = false;
};

void AnswerChunks(Pipeline& pipeline) {
  // Each thread has its own floating-point unit: it starts clean like the window's.
  ResetFloatEnvironment();
  Chunk chunk;
  while (pipeline.Take(chunk)) {
    std::string out;
    for (std::size_t i = 0; i < chunk.lines.size(); ++i) {
      if (chunk.overlong[i]) {
        out += kOverlongLineText;
        out += '\n';
        continue;
      }
      CaseInput input = SplitCaseLine(chunk.lines[i]);
      // The line's bytes are in the fields now: a many-megabyte line is not held twice.
      std::string().swap(chunk.lines[i]);
      AppendAnswerLine(RunCase(std::move(input)), out);
    }
    pipeline.Answer(chunk.index, std::move(out), chunk.bytes);
  }
}

void WriteAnswers(Pipeline& pipeline, int output_fd) {
  std::string text;
  while (pipeline.NextAnswer(text)) {
    if (!WriteAll(output_fd, text)) {
      ReportSystemError("errore di scrittura", errno);
      std::_Exit(1);
    }
  }
}

// Cuts the input into lines, holding at most max_line_bytes of one line, and hands the lines
// on in chunks: a chunk goes as soon as the input has nothing more at hand, so that answers
// follow a slow input line by line.
class LineReader {
 public:
  LineReader(Pipeline& pipeline, const BatchLimits& limits)
      : pipeline_(pipeline), limits_(limits) {}

  // Returns false after a read error, which it reports.
  bool ReadAll(int input_fd) {
    std::vector<char> buffer(std::size_t{1} << 16);
    for (;;) {
      const ssize_t got = ::read(input_fd, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) {
        continue;
      }
      if (got < 0) {
        ReportSystemError("errore di lettura", errno);
        SubmitChunk();
        return false;
      }
      if (got == 0) {
        break;
      }
      Take(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
      SubmitChunk();
    }
    // A last line without its newline is a case too.
    if (!partial_.empty() || partial_overlong_) {
      EndLine();
    }
    SubmitChunk();
    return true;
  }

 private:
  void Take(std::string_view block) {
    while (!block.empty()) {
      const std::size_t newline = block.find('\n');
      Append(block.substr(0, newline));
      if (newline == std::string_view::npos) {
        return;
      }
      EndLine();
      block.remove_prefix(newline + 1);
    }
  }

  void Append(std::string_view piece) {
    if (partial_overlong_) {
      return;
    }
    if (partial_.size() + piece.size() > limits_.max_line_bytes) {
      partial_overlong_ = true;
      std::string().swap(partial_);
      return;
    }
    partial_ += piece;
  }

  void EndLine() {
    chunk_.bytes += partial_.size() + kLineOverhead;
    chunk_.overlong.push_back(partial_overlong_);
    chunk_.lines.push_back(std::move(partial_));
    partial_ = std::string();
    partial_overlong_ = false;
    if (chunk_.lines.size() >= limits_.max_chunk_lines ||
        chunk_.bytes >= limits_.max_pending_bytes / 4) {
      SubmitChunk();
    }
  }

  void SubmitChunk() {
    if (chunk_.lines.empty()) {
      return;
    }
    chunk_.index = next_index_++;
    pipeline_.Submit(std::move(chunk_));
    chunk_ = Chunk();
  }

  Pipeline& pipeline_;
  const BatchLimits& limits_;
  std::string partial_;
  bool partial_overlong_ = false;
  Chunk chunk_;
  std::uint64_t next_index_ = 0;
};

// One worker per core this process may run on, as many as the process's pool has threads.
unsigned WorkerCount(const BatchLimits& limits) {
  return limits.workers != 0 ? limits.workers : ComputePool::CoresOfThisProcess();
}

}  // namespace

int RunBatch(int input_fd, int output_fd, const BatchLimits& limits) {
  Pipeline pipeline(limits);
  // The workers are jobs of the process's pool, whose threads the rules of their cases share.
  std::vector<std::future<void>> workers;
  const unsigned count = WorkerCount(limits);
  workers.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    workers.push_back(ComputePool::OfProcess().Submit([&pipeline] { AnswerChunks(pipeline); }));
  }
  std::thread writer(WriteAnswers, std::ref(pipeline), output_fd);
  LineReader reader(pipeline, limits);
  const bool read_ok = reader.ReadAll(input_fd);
  pipeline.CloseInput();
  for (std::future<void>& worker : workers) {
    worker.wait();
  }
  writer.join();
  return read_ok ? 0 : 1;
}

}  // namespace integrale
