// A team of helper threads for one rule: the calling thread hands out slices of a block of
// nodes and works on them too, then waits until every slice is done. The helpers run in the
// caller's floating-point control setting and take no part in anything else.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace integrale {

class NodeWorkers {
 public:
  // A slice task: fills in slice number `slice` of the current block. Never throws.
  using SliceTask = void (*)(const void* context, std::size_t slice) noexcept;

  explicit NodeWorkers(unsigned helpers);
  ~NodeWorkers();
  NodeWorkers(const NodeWorkers&) = delete;
  NodeWorkers& operator=(const NodeWorkers&) = delete;

  // Runs task(context, i) for every i below slices, on the helpers and this thread; returns when
  // all are done.
  void Run(std::size_t slices, SliceTask task, const void* context) noexcept;

  // The helpers worth starting on this machine: one for each further core.
  static unsigned HelpersOfThisMachine() noexcept;

 private:
  void Help(std::uint16_t control_word, std::uint32_t mxcsr) noexcept;
  void WorkOnSlices(std::size_t slices, SliceTask task, const void* context) noexcept;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::uint64_t generation_ = 0;  // one more for every block handed out
  bool stopping_ = false;
  bool open_ = false;  // helpers may join the current block
  SliceTask task_ = nullptr;
  const void* context_ = nullptr;
  std::size_t slices_ = 0;
  unsigned active_helpers_ = 0;  // helpers inside the current block
  std::atomic<std::size_t> next_slice_{0};
  std::vector<std::thread> helpers_;
};

}  // namespace integrale
