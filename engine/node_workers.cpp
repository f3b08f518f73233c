#include "engine/node_workers.h"

#include <exception>

#include "base/real.h"

namespace integrale {

NodeWorkers::NodeWorkers(unsigned helpers) {
  // The control word and the SSE setting are per thread: each helper takes the caller's, so that
  // its operations round exactly as they would here.
  const std::uint16_t control_word = X87ControlWord();
  std::uint32_t mxcsr = 0;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  // A helper that the system refuses is simply missing: this thread takes its slices.
  try {
    helpers_.reserve(helpers);
    for (unsigned i = 0; i < helpers; ++i) {
      helpers_.emplace_back([this, control_word, mxcsr] { Help(control_word, mxcsr); });
    }
  } catch (const std::exception&) {
  }
}

NodeWorkers::~NodeWorkers() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& helper : helpers_) {
    helper.join();
  }
}

unsigned NodeWorkers::HelpersOfThisMachine() noexcept {
  // Counted once: the count comes from the system's files, and every rule asks for it.
  static const unsigned helpers = [] {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 1 ? cores - 1 : 0;
  }();
  return helpers;
}

void NodeWorkers::WorkOnSlices(std::size_t slices, SliceTask task, const void* context) noexcept {
  for (;;) {
    const std::size_t slice = next_slice_.fetch_add(1);
    if (slice >= slices) {
      return;
    }
    task(context, slice);
  }
}

void NodeWorkers::Help(std::uint16_t control_word, std::uint32_t mxcsr) noexcept {
  ResetFloatEnvironment();
  SetX87ControlWord(control_word);
  asm volatile("ldmxcsr %0" : : "m"(mxcsr) : "memory");
  std::uint64_t seen = 0;
  for (;;) {
    std::unique_lock lock(mutex_);
    // A block is joined only while it is open, and with the figures it was handed out with.
    wake_.wait(lock, [&] { return stopping_ || (open_ && generation_ != seen); });
    if (stopping_) {
      return;
    }
    seen = generation_;
    ++active_helpers_;
    const std::size_t slices = slices_;
    const SliceTask task = task_;
    const void* const context = context_;
    lock.unlock();
    WorkOnSlices(slices, task, context);
    lock.lock();
    --active_helpers_;
    lock.unlock();
    finished_.notify_all();
  }
}

void NodeWorkers::Run(std::size_t slices, SliceTask task, const void* context) noexcept {
  if (slices == 0) {
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    task_ = task;
    context_ = context;
    slices_ = slices;
    next_slice_.store(0);
    ++generation_;
    open_ = true;
  }
  wake_.notify_all();
  WorkOnSlices(slices, task, context);
  // Every slice is claimed once this thread finds none left; they are all done once no helper
  // is still inside the block. Closing it first keeps a helper that wakes late out of it, so
  // that none can carry a claim, or the figures of this block, over into the next one.
  std::unique_lock lock(mutex_);
  open_ = false;
  finished_.wait(lock, [&] { return active_helpers_ == 0; });
}

}  // namespace integrale
