// --batch: a stream of cases, one a line, answered one a line in the order of the input, on as
// many threads as the machine has cores, in bounded memory.
#pragma once

#include <cstddef>

namespace integrale {

struct BatchLimits {
  // A longer line is answered with kOverlongLineText and never held in memory.
  std::size_t max_line_bytes = std::size_t{64} << 20;
  // Input read but not yet answered and written: the reader waits beyond this.
  std::size_t max_pending_bytes = std::size_t{16} << 20;
  // Lines handed to a worker at once, at most.
  std::size_t max_chunk_lines = 2048;
  // 0: one worker per core.
  unsigned workers = 0;
};

inline constexpr const char* kOverlongLineText = "Riga di oltre 67108864 byte: non letta.";

// Reads cases from input_fd until its end and writes the answers to output_fd. Returns the exit
// code: 0 when every line was answered (a failing case is an answer), 1 after a read error.
// A write error is reported and ends the process at once with code 1, since the reader may be
// waiting for input that never comes; a closed pipe with SIGPIPE at its default ends it by the
// signal, quietly, as it ends every filter.
int RunBatch(int input_fd, int output_fd, const BatchLimits& limits);

}  // namespace integrale
