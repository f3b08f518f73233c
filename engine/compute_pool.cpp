#include "engine/compute_pool.h"

#include <sched.h>

#include <algorithm>
#include <exception>

#include "base/real.h"

namespace integrale {

namespace {

// Set while a pool thread runs a job: its Run calls are already counted in the budget.
thread_local bool counted_in_budget = false;

std::uint32_t Mxcsr() noexcept {
  std::uint32_t mxcsr = 0;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  return mxcsr;
}

void SetMxcsr(std::uint32_t mxcsr) noexcept {
  asm volatile("ldmxcsr %0" : : "m"(mxcsr) : "memory");
}

}  // namespace

unsigned ComputePool::CoresOfThisProcess() noexcept {
  // Counted once: the mask is asked of the system, and every rule's schedule asks for it.
  static const unsigned cores = [] {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
      return static_cast<unsigned>(CPU_COUNT(&allowed));
    }
    return std::max(1u, std::thread::hardware_concurrency());
  }();
  return cores;
}

ComputePool& ComputePool::OfProcess() {
  // Never destroyed: a thread of the process may still use it while static objects go.
  static ComputePool* const pool = new ComputePool(CoresOfThisProcess());
  return *pool;
}

ComputePool::ComputePool(unsigned threads) : budget_(std::max(1u, threads)) {
  // A thread that the system refuses is simply missing: the callers of Run take its slices.
  try {
    threads_.reserve(budget_);
    for (unsigned i = 0; i < budget_; ++i) {
      threads_.emplace_back([this] { Serve(); });
    }
  } catch (const std::exception&) {
  }
}

ComputePool::~ComputePool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& thread : threads_) {
    thread.join();
  }
}

ComputePool::Block* ComputePool::BlockWithSlicesLeft() {
  for (Block* block : blocks_) {
    if (block->next.load() < block->slices) {
      return block;
    }
  }
  return nullptr;
}

void ComputePool::WorkOnSlices(Block& block) noexcept {
  for (;;) {
    const std::size_t slice = block.next.fetch_add(1);
    if (slice >= block.slices) {
      return;
    }
    block.task(block.context, slice);
  }
}

void ComputePool::Serve() noexcept {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Slices first: a caller of Run waits for them.
    work_.wait(lock, [this] {
      return stopping_ ||
             (computing_ < budget_ && (BlockWithSlicesLeft() != nullptr || !jobs_.empty()));
    });
    if (stopping_) {
      return;
    }
    // The callers of Run claim slices without the lock: the block seen in the wait may have none
    // left now, and then there may be no job either.
    Block* const block = BlockWithSlicesLeft();
    if (block == nullptr && jobs_.empty()) {
      continue;
    }
    ++computing_;
    if (block != nullptr) {
      ++block->helpers;
      lock.unlock();
      // The control word and the SSE setting are per thread: the block's are the caller's, so
      // that its operations round exactly as they would there.
      ResetFloatEnvironment();
      SetX87ControlWord(block->control_word);
      SetMxcsr(block->mxcsr);
      WorkOnSlices(*block);
      lock.lock();
      --block->helpers;
      block_done_.notify_all();
    } else {
      std::packaged_task<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      ResetFloatEnvironment();
      counted_in_budget = true;
      job();
      counted_in_budget = false;
      lock.lock();
    }
    --computing_;
    work_.notify_all();
  }
}

void ComputePool::Run(std::size_t slices, SliceTask task, const void* context) noexcept {
  if (slices == 0) {
    return;
  }
  Block block{task, context, slices, X87ControlWord(), Mxcsr()};
  const bool count_this_thread = !counted_in_budget;
  {
    std::unique_lock lock(mutex_);
    // A thread from outside the pool waits for its share of the budget; it is free again as
    // soon as a pool thread ends its slice or its job.
    if (count_this_thread) {
      work_.wait(lock, [this] { return computing_ < budget_; });
      ++computing_;
    }
    blocks_.push_back(&block);
  }
  if (slices > 1) {
    work_.notify_all();
  }
  WorkOnSlices(block);
  // Every slice is claimed once this thread finds none left; they are all done once no helper
  // is still inside the block. Taking it off the list first keeps a helper that wakes late out.
  std::unique_lock lock(mutex_);
  blocks_.erase(std::find(blocks_.begin(), blocks_.end(), &block));
  if (count_this_thread) {
    --computing_;
  }
  block_done_.wait(lock, [&block] { return block.helpers == 0; });
  lock.unlock();
  work_.notify_all();
}

std::future<void> ComputePool::Submit(std::function<void()> job) {
  std::packaged_task<void()> task(std::move(job));
  std::future<void> done = task.get_future();
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(task));
  }
  work_.notify_one();
  return done;
}

}  // namespace integrale
