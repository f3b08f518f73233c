// --batch: a stream of cases, one a line, answered one a line in the order of the input, on the
// pool's threads, in bounded memory. Each answer is written as soon as
// it and every answer before it are computed, whether the input is a file, a pipe or a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/compute_pool.h"
#include "tools/case_line.h"

namespace integrale {

struct BatchLimits {
  // A longer line is answered with kOverlongLineText and never held in memory.
  std::size_t max_line_bytes = std::size_t{64} << 20;
  // Input read but not yet answered and written: the reader waits beyond this.
  std::size_t max_pending_bytes = std::size_t{16} << 20;
  // Lines a worker takes at once, at most; it takes fewer when few are waiting, so that a slow
  // line never holds back a fast one that another worker could have answered.
  std::size_t max_chunk_lines = 2048;
  // 0: one worker for each thread of the pool's budget.
  unsigned workers = 0;
};

// The answer line of a line's case, or of the reason it holds none: what --batch writes for it.
void AppendAnswerOf(CaseLine split, const AnswerFormat& format, std::string& out);

// Reads cases from each file in turn, or from standard input without one or for "-", and
// writes the answers to output_fd. A file that cannot be opened or read is reported and the
// next one read. Returns the exit code: 0 when every line of every file was answered (a failing
// case is an answer), 1 otherwise. A write error is reported and ends the process at once with
// code 1, since the reader may be waiting for input that never comes; a closed pipe with SIGPIPE
// at its default ends it by the signal, quietly, as it ends every filter. The cases are answered
// on the pool's threads, or all on this thread when its budget is 1 or the system refuses every
// thread.
int RunBatch(const std::vector<std::string>& files, int output_fd, const BatchLimits& limits,
             const AnswerFormat& format, ComputePool& pool);

}  // namespace integrale
