#include "tools/batch.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/real.h"
#include "base/utf8.h"
#include "commands/calculator_case.h"
#include "engine/compute_pool.h"
#include "tools/case_line.h"
#include "tools/output.h"

namespace integrale {

namespace {

// Lines are counted with a small overhead each, so that a million empty lines are bounded too.
constexpr std::size_t kLineOverhead = 64;

// Consecutive whole lines of the input as read, each ending with a newline but perhaps the last
// of a file; or one line too long to hold, kept as nothing. The lines travel as one text, so
// that the reader never cuts them apart and a worker reads them where they lie.
struct Lines {
  std::uint64_t first = 0;  // the index of its first line
  std::uint64_t count = 0;
  std::string text;
  bool overlong = false;
};

// The answers to consecutive lines from one worker, ready to be written.
struct Piece {
  std::string text;
  std::uint64_t lines = 0;
  std::size_t bytes = 0;  // of the input lines, for the budget
};

std::size_t BytesOf(const Lines& lines) {
  return lines.text.size() + kLineOverhead * lines.count;
}

// An answer that waits for later lines is sent ahead at most this often, so that a worker's fast
// lines go out in pieces of many answers, not one write each.
constexpr auto kAnswerDelay = std::chrono::milliseconds(1);

using Clock = std::chrono::steady_clock;

// Where the reader hands the lines of each read.
class LineSink {
 public:
  virtual void Submit(std::vector<Lines>& groups) = 0;

 protected:
  ~LineSink() = default;
};

// The lines to answer, the answers waiting for their turn, and the budget of pending bytes that
// holds the reader back.
class Pipeline final : public LineSink {
 public:
  explicit Pipeline(const BatchLimits& limits) : limits_(limits) {}

  // Reader: waits until the pending bytes are within the budget, then hands the lines on.
  void Submit(std::vector<Lines>& groups) override {
    if (groups.empty()) {
      return;
    }
    std::unique_lock lock(mutex_);
    space_.wait(lock, [this] { return pending_bytes_ < limits_.max_pending_bytes; });
    for (Lines& group : groups) {
      pending_bytes_ += BytesOf(group);
      group.first = submitted_;
      submitted_ += group.count;
      work_.push_back(std::move(group));
    }
    groups.clear();
    work_ready_.notify_all();
  }

  void CloseInput() {
    const std::lock_guard lock(mutex_);
    input_closed_ = true;
    work_ready_.notify_all();
    answer_ready_.notify_all();
  }

  // Worker: the next group of lines, or false once the input is closed and every line taken.
  bool Take(Lines& group) {
    std::unique_lock lock(mutex_);
    work_ready_.wait(lock, [this] { return !work_.empty() || input_closed_; });
    if (work_.empty()) {
      return false;
    }
    group = std::move(work_.front());
    work_.pop_front();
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
  std::mutex mutex_;
  std::condition_variable space_;
  std::condition_variable work_ready_;
  std::condition_variable answer_ready_;
  std::deque<Lines> work_;
  std::map<std::uint64_t, Piece> answers_;  // by the index of their first line
  std::size_t pending_bytes_ = 0;
  std::uint64_t submitted_ = 0;
  std::uint64_t written_ = 0;
  std::atomic<std::uint64_t> next_to_write_ = 0;  // written_, read by the workers without lock
  bool input_closed_ = false;
};

// The answer of each line of the group in turn; `answered` hears after each one and may send
// the answers so far ahead.
template <class Answered>
void AnswerGroup(Lines& group, const AnswerFormat& format, std::string& out, Answered answered) {
  if (group.overlong) {
    AppendProblemLine(kOverlongLineText, format, out);
    answered();
    return;
  }
  std::string_view text = group.text;
  for (std::uint64_t i = 0; i < group.count; ++i) {
    const std::size_t newline = std::min(text.find('\n'), text.size());
    CaseLine split = SplitCaseLine(text.substr(0, newline), format.lines, format.nodes);
    text.remove_prefix(std::min(newline + 1, text.size()));
    if (group.count == 1) {
      // The line's bytes are in the fields now: a many-megabyte line is not held twice.
      text = {};
      std::string().swap(group.text);
    }
    AppendAnswerOf(std::move(split), format, out);
    answered();
  }
}

// Answers a group line by line. The answers go out together at the group's end, or ahead when
// the writer is waiting for them: the first at once, later ones at most every kAnswerDelay.
void AnswerLines(Pipeline& pipeline, const AnswerFormat& format) {
  // Each thread has its own floating-point unit: it starts clean like the window's.
  ResetFloatEnvironment();
  Lines group;
  while (pipeline.Take(group)) {
    std::uint64_t first = group.first;
    std::uint64_t left = group.count;
    const std::size_t text_bytes = group.text.size();
    Piece piece;
    std::optional<Clock::time_point> sent;
    AnswerGroup(group, format, piece.text, [&] {
      ++piece.lines;
      piece.bytes += kLineOverhead;
      if (--left > 0 && pipeline.Awaited(first) &&
          (!sent || Clock::now() - *sent >= kAnswerDelay)) {
        const std::uint64_t answered = piece.lines;
        pipeline.Answer(first, std::exchange(piece, Piece()));
        first += answered;
        sent = Clock::now();
      }
    });
    // The group's bytes go with its last answers: the budget frees them once they are written.
    piece.bytes += text_bytes;
    pipeline.Answer(first, std::move(piece));
  }
}

// One thread alone reads, answers and writes: the answers of a read go out at its end, the first
// answer at once and the others at least every kAnswerDelay in between.
class AnswerHere final : public LineSink {
 public:
  AnswerHere(const AnswerFormat& format, int output_fd) : format_(format), output_fd_(output_fd) {}

  void Submit(std::vector<Lines>& groups) override {
    for (Lines& group : groups) {
      AnswerGroup(group, format_, text_, [this] {
        if (!sent_ || Clock::now() - *sent_ >= kAnswerDelay) {
          Write();
        }
      });
    }
    groups.clear();
    Write();
  }

 private:
  void Write() {
    if (!WriteAll(output_fd_, text_)) {
      ReportSystemError("errore di scrittura", errno, FileUse::kWrite);
      std::_Exit(1);
    }
    text_.clear();
    sent_ = Clock::now();
  }

  const AnswerFormat& format_;
  int output_fd_;
  std::string text_;
  std::optional<Clock::time_point> sent_;
};

void WriteAnswers(Pipeline& pipeline, int output_fd) {
  std::string text;
  while (pipeline.NextAnswers(text)) {
    if (!WriteAll(output_fd, text)) {
      ReportSystemError("errore di scrittura", errno, FileUse::kWrite);
      std::_Exit(1);
    }
  }
}

// Cuts the input into groups of whole lines, holding at most max_line_bytes of one line, and
// hands on the lines of each read at once, so that answers follow a slow input line by line.
// A read's lines go in groups of a share that leaves every worker some, so that a slow line
// never holds back many fast ones that another worker could have answered.
class LineReader {
 public:
  LineReader(LineSink& sink, const BatchLimits& limits, unsigned workers)
      : sink_(sink), limits_(limits), workers_(std::max(1u, workers)) {}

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
        ReportSystemError("errore di lettura", errno, FileUse::kRead);
        ok = false;
        break;
      }
      if (got == 0) {
        break;
      }
      TakeAfterMark(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
      sink_.Submit(groups_);
    }
    // A file of one or two bytes of the mark holds them as text.
    Take(kByteOrderMark.substr(0, mark_seen_));
    if (!partial_.empty() || partial_overlong_) {
      EndPartialLine();
    }
    sink_.Submit(groups_);
    return ok;
  }

 private:
  // A byte-order mark at the file's start is no text of its first line: skipped, also when a
  // read ends within it. Bytes that only began like a mark go on as text.
  void TakeAfterMark(std::string_view block) {
    while (mark_open_ && !block.empty()) {
      if (block.front() != kByteOrderMark[mark_seen_]) {
        mark_open_ = false;
        Take(kByteOrderMark.substr(0, std::exchange(mark_seen_, 0)));
        break;
      }
      block.remove_prefix(1);
      if (++mark_seen_ == kByteOrderMark.size()) {
        mark_open_ = false;
        mark_seen_ = 0;
      }
    }
    Take(block);
  }

  void Take(std::string_view block) {
    // First the end of a line begun in an earlier read.
    if (!partial_.empty() || partial_overlong_) {
      const std::size_t newline = block.find('\n');
      AppendToPartialLine(block.substr(0, newline));
      if (newline == std::string_view::npos) {
        return;
      }
      EndPartialLine();
      block.remove_prefix(newline + 1);
    }
    const std::size_t last = block.rfind('\n');
    if (last != std::string_view::npos) {
      TakeWholeLines(block.substr(0, last + 1));
      block.remove_prefix(last + 1);
    }
    AppendToPartialLine(block);
  }

  // Lines that all end in this read: they go as they stand, but for one too long to hold.
  void TakeWholeLines(std::string_view lines) {
    const auto count = static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
    const std::size_t most = std::max<std::size_t>(1, limits_.max_chunk_lines);
    const std::size_t share = std::clamp<std::size_t>(count / (std::size_t{2} * workers_), 1, most);
    Lines group;
    const auto end_group = [&] {
      if (group.count > 0) {
        groups_.push_back(std::move(group));
        group = Lines();
      }
    };
    std::string_view rest = lines;
    while (!rest.empty()) {
      const std::size_t length = rest.find('\n');
      if (length > limits_.max_line_bytes) {
        end_group();
        groups_.push_back({0, 1, {}, true});
      } else {
        group.text.append(rest.substr(0, length + 1));
        if (++group.count == share) {
          end_group();
        }
      }
      rest.remove_prefix(length + 1);
    }
    end_group();
  }

  void AppendToPartialLine(std::string_view piece) {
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

  void EndPartialLine() {
    groups_.push_back({0, 1, std::move(partial_), partial_overlong_});
    partial_ = std::string();
    partial_overlong_ = false;
  }

  LineSink& sink_;
  const BatchLimits& limits_;
  const unsigned workers_;
  std::string partial_;
  bool partial_overlong_ = false;
  bool mark_open_ = true;      // no byte read yet but those of a byte-order mark
  std::size_t mark_seen_ = 0;  // of its bytes, while it is open
  std::vector<Lines> groups_;
};

// Every file in turn into the sink; false when one could not be opened or read.
bool ReadFiles(const std::vector<std::string>& files, LineSink& sink, const BatchLimits& limits,
               unsigned workers) {
  bool ok = true;
  const std::vector<std::string> standard_input = {"-"};
  // Each file is opened only when its turn comes: a long list holds one descriptor at a time.
  for (const std::string& file : files.empty() ? standard_input : files) {
    const int fd = file == "-" ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      ReportSystemError("impossibile leggere «" + file + "»", errno, FileUse::kRead);
      ok = false;
      continue;
    }
    LineReader reader(sink, limits, workers);
    ok = reader.ReadAll(fd) && ok;
    if (fd != STDIN_FILENO) {
      ::close(fd);
    }
  }
  return ok;
}

// The reader on this thread, the workers as jobs of the pool, the writer on a thread of its own.
// Empty when the pool has no thread or the writer none: then this thread does it all.
std::optional<bool> ReadOnThreads(const std::vector<std::string>& files, int output_fd,
                                  const BatchLimits& limits, const AnswerFormat& format,
                                  ComputePool& pool, unsigned count) {
  if (pool.StartThreads(count) == 0) {
    return std::nullopt;
  }
  Pipeline pipeline(limits);
  std::thread writer;
  try {
    writer = std::thread(WriteAnswers, std::ref(pipeline), output_fd);
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  // The workers are jobs of the pool, whose threads the rules of their cases share; a job no
  // thread takes at once waits for one, and finds the input answered.
  std::vector<std::future<void>> workers;
  workers.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    workers.push_back(pool.Submit([&pipeline, &format] { AnswerLines(pipeline, format); }));
  }
  const bool ok = ReadFiles(files, pipeline, limits, count);
  pipeline.CloseInput();
  for (std::future<void>& worker : workers) {
    worker.wait();
  }
  writer.join();
  return ok;
}

}  // namespace

void AppendAnswerOf(CaseLine split, const AnswerFormat& format, std::string& out) {
  if (split.input) {
    AppendAnswerLine(RunCase(std::move(*split.input)), format, out);
  } else {
    AppendProblemLine(split.problem, format, out);
  }
}

int RunBatch(const std::vector<std::string>& files, int output_fd, const BatchLimits& limits,
             const AnswerFormat& format, ComputePool& pool) {
  // One worker for each thread of the budget; with one, no thread besides this one.
  const unsigned count = limits.workers != 0 ? limits.workers : pool.Threads();
  std::optional<bool> ok;
  if (count > 1) {
    ok = ReadOnThreads(files, output_fd, limits, format, pool, count);
  }
  if (!ok) {
    ResetFloatEnvironment();
    AnswerHere here(format, output_fd);
    ok = ReadFiles(files, here, limits, 1);
  }
  return *ok ? 0 : 1;
}

}  // namespace integrale
