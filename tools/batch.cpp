#include "tools/batch.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
#include "commands/calculator_case.h"
#include "engine/compute_pool.h"
#include "tools/case_line.h"
#include "tools/output.h"

namespace integrale {

namespace {

// Lines are counted with a small overhead each, so that a million empty lines are bounded too.
constexpr std::size_t kLineOverhead = 64;

struct Line {
  std::uint64_t index = 0;
  std::string text;
  bool overlong = false;  // such a line is held as an empty text
};

// The answers to consecutive lines from one worker, ready to be written.
struct Piece {
  std::string text;
  std::uint64_t lines = 0;
  std::size_t bytes = 0;  // of the input lines, for the budget
};

std::size_t BytesOf(const Line& line) {
  return line.text.size() + kLineOverhead;
}

// The lines to answer, the answers waiting for their turn, and the budget of pending bytes that
// holds the reader back.
class Pipeline {
 public:
  Pipeline(const BatchLimits& limits, unsigned workers) : limits_(limits), workers_(workers) {}

  // Reader: waits until the pending bytes are within the budget, then hands the lines on.
  void Submit(std::vector<Line>& lines) {
    if (lines.empty()) {
      return;
    }
    std::unique_lock lock(mutex_);
    space_.wait(lock, [this] { return pending_bytes_ < limits_.max_pending_bytes; });
    for (Line& line : lines) {
      pending_bytes_ += BytesOf(line);
      line.index = submitted_++;
      work_.push_back(std::move(line));
    }
    lines.clear();
    work_ready_.notify_all();
  }

  void CloseInput() {
    const std::lock_guard lock(mutex_);
    input_closed_ = true;
    work_ready_.notify_all();
    answer_ready_.notify_all();
  }

  // Worker: the next lines, as many as leave the others a fair share of what waits (one line
  // when few wait), or false once the input is closed and every line taken.
  bool Take(std::vector<Line>& group) {
    std::unique_lock lock(mutex_);
    work_ready_.wait(lock, [this] { return !work_.empty() || input_closed_; });
    if (work_.empty()) {
      return false;
    }
    const std::size_t most = std::max<std::size_t>(1, limits_.max_chunk_lines);
    const std::size_t share =
        std::clamp<std::size_t>(work_.size() / (std::size_t{2} * workers_), 1, most);
    group.clear();
    for (std::size_t i = 0; i < share; ++i) {
      group.push_back(std::move(work_.front()));
      work_.pop_front();
    }
    return true;
  }

  // Worker: whether the writer has written every line before this one, so that the answers held
  // from here on are wanted now rather than at the end of the group.
  bool Awaited(std::uint64_t first) const { return next_to_write_.load() == first; }

  // Worker: the answers of the lines from first on.
  void Answer(std::uint64_t first, Piece piece) {
    const std::lock_guard lock(mutex_);
    answers_.emplace(first, std::move(piece));
    if (first == written_) {
      answer_ready_.notify_one();
    }
  }

  // Writer: every answer that is next in input order, or false after the last one.
  bool NextAnswers(std::string& text) {
    std::unique_lock lock(mutex_);
    answer_ready_.wait(lock, [this] {
      return answers_.count(written_) != 0 || (input_closed_ && written_ == submitted_);
    });
    text.clear();
    std::size_t freed = 0;
    for (auto next = answers_.find(written_); next != answers_.end();
         next = answers_.find(written_)) {
      text += next->second.text;
      freed += next->second.bytes;
      written_ += next->second.lines;
      answers_.erase(next);
    }
    next_to_write_.store(written_);
    if (freed == 0) {
      return false;
    }
    pending_bytes_ -= freed;
    space_.notify_one();
    return true;
  }

 private:
  const BatchLimits& limits_;
  const unsigned workers_;
  std::mutex mutex_;
  std::condition_variable space_;
  std::condition_variable work_ready_;
  std::condition_variable answer_ready_;
  std::deque<Line> work_;
  std::map<std::uint64_t, Piece> answers_;  // by the index of their first line
  std::size_t pending_bytes_ = 0;
  std::uint64_t submitted_ = 0;
  std::uint64_t written_ = 0;
  std::atomic<std::uint64_t> next_to_write_ = 0;  // written_, read by the workers without lock
  bool input_closed_ = false;
};

void AppendAnswer(Line& line, const AnswerFormat& format, std::string& out) {
  if (line.overlong) {
    AppendProblemLine(kOverlongLineText, format, out);
    return;
  }
  CaseLine split = SplitCaseLine(line.text);
  // The line's bytes are in the fields now: a many-megabyte line is not held twice.
  std::string().swap(line.text);
  if (split.input) {
    AppendAnswerLine(RunCase(std::move(*split.input)), format, out);
  } else {
    AppendProblemLine(split.problem, format, out);
  }
}

// Answers a group line by line. The answers go out together at the group's end, or at once when
// the writer is waiting for them: an answer never waits for a slower line after it.
void AnswerLines(Pipeline& pipeline, const AnswerFormat& format) {
  // Each thread has its own floating-point unit: it starts clean like the window's.
  ResetFloatEnvironment();
  std::vector<Line> group;
  while (pipeline.Take(group)) {
    std::uint64_t first = group.front().index;
    Piece piece;
    for (Line& line : group) {
      piece.bytes += BytesOf(line);
      AppendAnswer(line, format, piece.text);
      ++piece.lines;
      if (pipeline.Awaited(first) && &line != &group.back()) {
        const std::uint64_t answered = piece.lines;
        pipeline.Answer(first, std::exchange(piece, Piece()));
        first += answered;
      }
    }
    pipeline.Answer(first, std::move(piece));
  }
}

void WriteAnswers(Pipeline& pipeline, int output_fd) {
  std::string text;
  while (pipeline.NextAnswers(text)) {
    if (!WriteAll(output_fd, text)) {
      ReportSystemError("errore di scrittura", errno);
      std::_Exit(1);
    }
  }
}

// Cuts the input into lines, holding at most max_line_bytes of one line, and hands on the lines
// of each read at once, so that answers follow a slow input line by line.
class LineReader {
 public:
  LineReader(Pipeline& pipeline, const BatchLimits& limits)
      : pipeline_(pipeline), limits_(limits) {}

  // One input to its end; the last line ends there, with or without its newline. Returns false
  // after a read error, which it reports.
  bool ReadAll(int input_fd) {
    std::vector<char> buffer(std::size_t{1} << 16);
    bool ok = true;
    for (;;) {
      const ssize_t got = ::read(input_fd, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) {
        continue;
      }
      if (got < 0) {
        ReportSystemError("errore di lettura", errno);
        ok = false;
        break;
      }
      if (got == 0) {
        break;
      }
      Take(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
      pipeline_.Submit(lines_);
    }
    if (!partial_.empty() || partial_overlong_) {
      EndLine();
    }
    pipeline_.Submit(lines_);
    return ok;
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
    lines_.push_back({0, std::move(partial_), partial_overlong_});
    partial_ = std::string();
    partial_overlong_ = false;
  }

  Pipeline& pipeline_;
  const BatchLimits& limits_;
  std::string partial_;
  bool partial_overlong_ = false;
  std::vector<Line> lines_;
};

// One worker per core this process may run on, as many as the process's pool has threads.
unsigned WorkerCount(const BatchLimits& limits) {
  return limits.workers != 0 ? limits.workers : ComputePool::CoresOfThisProcess();
}

}  // namespace

int RunBatch(const std::vector<std::string>& files, int output_fd, const BatchLimits& limits,
             const AnswerFormat& format) {
  const unsigned count = WorkerCount(limits);
  Pipeline pipeline(limits, count);
  // The workers are jobs of the process's pool, whose threads the rules of their cases share.
  std::vector<std::future<void>> workers;
  workers.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    workers.push_back(
        ComputePool::OfProcess().Submit([&pipeline, &format] { AnswerLines(pipeline, format); }));
  }
  std::thread writer(WriteAnswers, std::ref(pipeline), output_fd);
  bool ok = true;
  const std::vector<std::string> standard_input = {"-"};
  // Each file is opened only when its turn comes: a long list holds one descriptor at a time.
  for (const std::string& file : files.empty() ? standard_input : files) {
    const int fd = file == "-" ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      ReportSystemError("impossibile leggere " + file, errno);
      ok = false;
      continue;
    }
    LineReader reader(pipeline, limits);
    ok = reader.ReadAll(fd) && ok;
    if (fd != STDIN_FILENO) {
      ::close(fd);
    }
  }
  pipeline.CloseInput();
  for (std::future<void>& worker : workers) {
    worker.wait();
  }
  writer.join();
  return ok ? 0 : 1;
}

}  // namespace integrale
