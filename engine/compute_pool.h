// The compute threads of a process: one pool, shared by every rule call and every batch case,
// with a budget of threads of computation at once that its owner sets (engine/thread_budget.h).
// A thread that hands out work takes part in it and counts as one of them; the pool starts its
// own threads only when work waits for them, never more than the budget, and a pool whose
// threads the system refuses still completes every call on its callers' threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace integrale {

class StopRequest;

class ComputePool {
 public:
  // A slice task: fills in slice number `slice` of a block. Never throws.
  using SliceTask = void (*)(void* context, std::size_t slice) noexcept;
  // Starts a thread that runs `serve`; throws std::system_error when the system refuses one.
  using ThreadStarter = std::function<std::thread(std::function<void()> serve)>;
  static std::thread StartThread(std::function<void()> serve);
  // The name each pool thread gives itself.
  static constexpr const char* kThreadName = "integrale-pool";

  // The pool of the process, made at its first use with the budget ThreadBudgetOfProcess()
  // gives; its owner (the tool's -j) may set another with SetThreads.
  static ComputePool& OfProcess();

  explicit ComputePool(unsigned threads, ThreadStarter start = StartThread);
  ~ComputePool();
  ComputePool(const ComputePool&) = delete;
  ComputePool& operator=(const ComputePool&) = delete;

  // The budget: threads of computation at once, the callers of Run included.
  unsigned Threads() const noexcept { return budget_.load(); }
  void SetThreads(unsigned threads);
  // Starts pool threads, up to `count` and the budget, and says how many there are: fewer when
  // the system refuses more.
  unsigned StartThreads(unsigned count);

  // A block of slices handed out: from construction, the pool threads the budget leaves free
  // (at most most_helpers of them) compute its slices, each in this thread's floating-point
  // setting; Join lets this thread take the rest and returns when every slice is done. The
  // destructor joins. A thread from outside the pool first waits until the budget has room for
  // it; a job of the pool, or a thread inside a slice, is counted already. Join given a stop
  // request asks it while it waits for the pool threads' last slices, so that their work can
  // see it and end early.
  class Handout {
   public:
    Handout(ComputePool& pool, std::size_t slices, SliceTask task, void* context,
            unsigned most_helpers) noexcept;
    // The same, from a thread that holds a share of the budget for `previous`, a hand-out of its
    // own not yet joined: the share passes to this one, so that the thread hands out the next
    // work before it joins the last, and the pool threads go from one to the other without a
    // wait. Join `previous` first.
    Handout(ComputePool& pool, std::size_t slices, SliceTask task, void* context,
            unsigned most_helpers, Handout& previous) noexcept;
    ~Handout() { Join(); }
    Handout(const Handout&) = delete;
    Handout& operator=(const Handout&) = delete;
    void Join(StopRequest* stop = nullptr) noexcept;

   private:
    friend class ComputePool;
    Handout(ComputePool& pool, std::size_t slices, SliceTask task, void* context,
            unsigned most_helpers, Handout* previous) noexcept;
    void TakeShare(std::unique_lock<std::mutex>& lock) noexcept;
    void Publish(std::unique_lock<std::mutex>& lock, bool follow_on) noexcept;
    ComputePool& pool_;
    SliceTask task_;
    void* context_;
    std::size_t slices_;
    unsigned most_helpers_;
    std::uint16_t control_word_;
    std::uint32_t mxcsr_;
    std::atomic<std::size_t> next_{0};
    std::atomic<unsigned> pool_threads_inside_{0};  // changed under the pool's mutex
    bool counted_ = false;                          // this thread took a share of the budget for it
    bool joined_ = false;
  };

  // Every slice, on this thread and on at most most_helpers pool threads; returns when all are
  // done.
  void Run(std::size_t slices, SliceTask task, void* context,
           unsigned most_helpers = kAnyHelpers) noexcept {
    Handout(*this, slices, task, context, most_helpers).Join();
  }
  static constexpr unsigned kAnyHelpers = ~0u;

  // Queues a job for a pool thread, which runs it from a clean floating-point environment; the
  // future is ready when it has ended and carries what it threw. When the pool has no thread
  // and can start none, the job runs on this thread before Submit returns, in the same clean
  // environment, and this thread's setting is restored after it.
  std::future<void> Submit(std::function<void()> job);

 private:
  void Serve() noexcept;
  Handout* BlockWithSlicesLeft();
  bool HasWork();
  // Under the mutex: starts threads until `wanted` are out of work, within the budget.
  void StartThreadsFor(unsigned wanted);
  void SpinForWork(std::uint64_t seen) const noexcept;
  static void WorkOnSlices(Handout& block) noexcept;

  ThreadStarter start_;
  std::atomic<unsigned> budget_;
  std::mutex mutex_;
  std::condition_variable work_;  // pool threads wait for work
  std::condition_variable room_;  // callers of Run wait for room in the budget
  std::condition_variable block_done_;
  std::vector<Handout*> blocks_;
  std::deque<std::packaged_task<void()>> jobs_;
  std::atomic<std::uint64_t> published_{0};  // counts blocks and jobs handed out, for spinning
  unsigned computing_ = 0;  // threads of computation now: pool threads at work, callers of Run
  unsigned waiting_ = 0;    // pool threads asleep on work_
  unsigned idle_ = 0;       // pool threads without work, asleep or spinning
  bool refused_ = false;    // the system refused a thread: no more are asked for
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace integrale
