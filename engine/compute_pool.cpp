#include "engine/compute_pool.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <exception>

#include "base/real.h"
#include "base/sse_control.h"
#include "engine/stop_request.h"
#include "engine/thread_budget.h"

namespace integrale {

namespace {

// Set while a thread computes for a pool: a pool thread at a job or at slices, a caller at its
// own block's slices. A Run it makes then is counted in the budget already.
thread_local bool counted_in_budget = false;

// A pool thread out of work looks for more this long before it sleeps: a caller that hands out
// block after block, with a little work of its own between them, finds its helpers awake, where
// a wake-up from sleep would cost them a good part of a small block.
constexpr auto kSpinTime = std::chrono::microseconds(200);

// Spins until done() or kSpinTime has passed.
template <class Done>
void SpinUntil(Done done) noexcept {
  const auto until = std::chrono::steady_clock::now() + kSpinTime;
  for (unsigned round = 1; !done(); ++round) {
    __builtin_ia32_pause();
    // The clock every few rounds: reading it costs more than a pause.
    if (round % 64 == 0 && std::chrono::steady_clock::now() >= until) {
      return;
    }
  }
}

// A job run on the caller's thread, from a clean environment, and the caller's setting after it.
void RunJobHere(std::packaged_task<void()>& job) noexcept {
  const std::uint16_t control_word = X87ControlWord();
  const std::uint32_t mxcsr = Mxcsr();
  ResetFloatEnvironment();
  job();
  ResetFloatEnvironment();
  SetX87ControlWord(control_word);
  SetMxcsr(mxcsr);
}

}  // namespace

std::thread ComputePool::StartThread(std::function<void()> serve) {
  return std::thread(std::move(serve));
}

ComputePool& ComputePool::OfProcess() {
  // Never destroyed: a thread of the process may still use it while static objects go.
  static ComputePool* const pool = new ComputePool(ThreadBudgetOfProcess());
  return *pool;
}

ComputePool::ComputePool(unsigned threads, ThreadStarter start)
    : start_(std::move(start)), budget_(std::clamp(threads, 1u, kMostThreads)) {}

ComputePool::~ComputePool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    published_.fetch_add(1);
  }
  work_.notify_all();
  for (std::thread& thread : threads_) {
    thread.join();
  }
}

void ComputePool::SetThreads(unsigned threads) {
  {
    const std::lock_guard lock(mutex_);
    budget_.store(std::clamp(threads, 1u, kMostThreads));
  }
  // A larger budget has room for those who wait.
  work_.notify_all();
  room_.notify_all();
}

void ComputePool::StartThreadsFor(unsigned wanted) {
  while (!refused_ && idle_ < wanted && threads_.size() < budget_.load()) {
    try {
      threads_.push_back(start_([this] { Serve(); }));
      ++idle_;
    } catch (const std::exception&) {
      // A thread that the system refuses is simply missing: the callers take its share.
      refused_ = true;
    }
  }
}

unsigned ComputePool::StartThreads(unsigned count) {
  const std::lock_guard lock(mutex_);
  const auto wanted = static_cast<std::size_t>(std::min(count, budget_.load()));
  while (!refused_ && threads_.size() < wanted) {
    StartThreadsFor(idle_ + 1);
  }
  return static_cast<unsigned>(threads_.size());
}

ComputePool::Handout* ComputePool::BlockWithSlicesLeft() {
  for (Handout* block : blocks_) {
    if (block->next_.load() < block->slices_ &&
        block->pool_threads_inside_ < block->most_helpers_) {
      return block;
    }
  }
  return nullptr;
}

bool ComputePool::HasWork() {
  return computing_ < budget_.load() && (BlockWithSlicesLeft() != nullptr || !jobs_.empty());
}

void ComputePool::SpinForWork(std::uint64_t seen) const noexcept {
  SpinUntil([this, seen] { return published_.load(std::memory_order_relaxed) != seen; });
}

void ComputePool::WorkOnSlices(Handout& block) noexcept {
  for (;;) {
    const std::size_t slice = block.next_.fetch_add(1);
    if (slice >= block.slices_) {
      return;
    }
    block.task_(block.context_, slice);
  }
}

void ComputePool::Serve() noexcept {
  // Named, so that a look at the process (top -H, /proc/PID/task) tells its compute threads.
  pthread_setname_np(pthread_self(), kThreadName);
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!stopping_ && !HasWork()) {
      const std::uint64_t seen = published_.load();
      lock.unlock();
      SpinForWork(seen);
      lock.lock();
      ++waiting_;
      work_.wait(lock, [this] { return stopping_ || HasWork(); });
      --waiting_;
    }
    if (stopping_) {
      return;
    }
    // The callers claim slices without the lock: the block seen may have none left now, and
    // then there may be no job either.
    Handout* const block = BlockWithSlicesLeft();
    if (block == nullptr && jobs_.empty()) {
      continue;
    }
    --idle_;
    ++computing_;
    if (block != nullptr) {
      ++block->pool_threads_inside_;
      lock.unlock();
      // The control word and the SSE setting are per thread: the block's are the caller's, so
      // that its operations round exactly as they would there.
      ResetFloatEnvironment();
      SetX87ControlWord(block->control_word_);
      SetMxcsr(block->mxcsr_);
      counted_in_budget = true;
      WorkOnSlices(*block);
      counted_in_budget = false;
      lock.lock();
      if (--block->pool_threads_inside_ == 0) {
        block_done_.notify_all();
      }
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
    ++idle_;
    // Room in the budget: for a caller waiting to hand out work, or a job no thread could take.
    room_.notify_all();
    if (waiting_ > 0) {
      work_.notify_one();
    }
  }
}

ComputePool::Handout::Handout(ComputePool& pool, std::size_t slices, SliceTask task, void* context,
                              unsigned most_helpers) noexcept
    : Handout(pool, slices, task, context, most_helpers, nullptr) {}

ComputePool::Handout::Handout(ComputePool& pool, std::size_t slices, SliceTask task, void* context,
                              unsigned most_helpers, Handout& previous) noexcept
    : Handout(pool, slices, task, context, most_helpers, &previous) {}

ComputePool::Handout::Handout(ComputePool& pool, std::size_t slices, SliceTask task, void* context,
                              unsigned most_helpers, Handout* previous) noexcept
    : pool_(pool),
      task_(task),
      context_(context),
      slices_(slices),
      most_helpers_(most_helpers),
      control_word_(X87ControlWord()),
      mxcsr_(Mxcsr()) {
  if (slices == 0) {
    joined_ = true;
    return;
  }
  std::unique_lock lock(pool.mutex_);
  // The share of the budget that this thread holds for the previous hand-out is this one's now;
  // the thread works on them one after the other, never on both at once.
  if (previous != nullptr && !previous->joined_ && previous->counted_) {
    counted_ = true;
    previous->counted_ = false;
  } else {
    TakeShare(lock);
  }
  Publish(lock, /*follow_on=*/previous != nullptr);
}

void ComputePool::Handout::TakeShare(std::unique_lock<std::mutex>& lock) noexcept {
  // A thread from outside the pool waits for its share of the budget; it is free again as soon
  // as a pool thread ends its slices or its job.
  if (!counted_in_budget) {
    ComputePool& pool = pool_;
    pool.room_.wait(lock, [&pool] { return pool.computing_ < pool.budget_.load(); });
    ++pool.computing_;
    counted_ = true;
  }
}

void ComputePool::Handout::Publish(std::unique_lock<std::mutex>& lock, bool follow_on) noexcept {
  ComputePool& pool = pool_;
  const auto helpers = static_cast<unsigned>(std::min<std::size_t>(
      {std::size_t{most_helpers_}, slices_ - 1, std::size_t{pool.budget_.load() - 1}}));
  most_helpers_ = helpers;
  if (helpers == 0) {
    return;
  }
  pool.blocks_.push_back(this);
  // A follow-on's helpers are mostly those of the hand-out before it, still at work there: new
  // threads only for the budget's room left beside them.
  const unsigned room =
      pool.computing_ < pool.budget_.load() ? pool.budget_.load() - pool.computing_ : 0;
  pool.StartThreadsFor(follow_on ? std::min(helpers, room) : helpers);
  pool.published_.fetch_add(1);
  const bool sleepers = pool.waiting_ > 0;
  lock.unlock();
  if (sleepers) {
    pool.work_.notify_all();
  }
}

void ComputePool::Handout::Join(StopRequest* stop) noexcept {
  if (joined_) {
    return;
  }
  joined_ = true;
  const bool counted_before = counted_in_budget;
  counted_in_budget = true;
  WorkOnSlices(*this);
  counted_in_budget = counted_before;
  // Every slice is claimed once this thread finds none left; they are all done once no pool
  // thread is still inside the block. Taking it off the list first keeps one that wakes late out.
  std::unique_lock lock(pool_.mutex_);
  const auto listed = std::find(pool_.blocks_.begin(), pool_.blocks_.end(), this);
  if (listed != pool_.blocks_.end()) {
    pool_.blocks_.erase(listed);
  }
  if (counted_) {
    --pool_.computing_;
    pool_.room_.notify_all();
    if (pool_.waiting_ > 0) {
      pool_.work_.notify_one();
    }
  }
  // The last slices end within a slice's time: looked for awake, as the helpers look for blocks,
  // since a wake-up from sleep would be paid by every block of a run.
  if (pool_threads_inside_.load() != 0) {
    lock.unlock();
    SpinUntil([this] { return pool_threads_inside_.load(std::memory_order_relaxed) == 0; });
    lock.lock();
  }
  const auto done = [this] { return pool_threads_inside_.load() == 0; };
  if (stop == nullptr) {
    pool_.block_done_.wait(lock, done);
    return;
  }
  while (!pool_.block_done_.wait_for(lock, kStopPollInterval, done)) {
    lock.unlock();
    stop->Requested();
    lock.lock();
  }
}

std::future<void> ComputePool::Submit(std::function<void()> job) {
  std::packaged_task<void()> task(std::move(job));
  std::future<void> done = task.get_future();
  {
    std::unique_lock lock(mutex_);
    StartThreadsFor(static_cast<unsigned>(jobs_.size()) + 1);
    if (!threads_.empty()) {
      jobs_.push_back(std::move(task));
      published_.fetch_add(1);
      const bool sleepers = waiting_ > 0;
      lock.unlock();
      if (sleepers) {
        work_.notify_all();
      }
      return done;
    }
  }
  RunJobHere(task);
  return done;
}

}  // namespace integrale
