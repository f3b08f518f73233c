// The ambient limits of the calls a caller makes on its own thread: a request to stop, and at
// most so many threads of computation at once. A front end sets them once around a call (the
// Python module around each of its calls); every computation beneath reads them here, and turns
// them into helpers in one place, so that no layer in between passes them on.
#pragma once

#include <optional>

namespace integrale {

class ComputePool;
class StopRequest;

// What the calls on this thread are bound by: a stop request (engine/stop_request.h), and at
// most `threads` threads of computation at once (this one included; none: the pool's budget).
struct CallLimits {
  StopRequest* stop = nullptr;
  std::optional<unsigned> threads;
};

// The limits of this thread's calls, none unless a ScopedCallLimits is alive on it.
const CallLimits& CurrentCallLimits() noexcept;

// Sets the limits of this thread's calls for its lifetime, and puts the earlier ones back.
class ScopedCallLimits {
 public:
  explicit ScopedCallLimits(const CallLimits& limits) noexcept;
  ~ScopedCallLimits();
  ScopedCallLimits(const ScopedCallLimits&) = delete;
  ScopedCallLimits& operator=(const ScopedCallLimits&) = delete;

 private:
  CallLimits earlier_;
};

// The pool threads that a computation on this thread may take beside it: the call's thread count
// within the pool's budget (a larger count gets no more), less this thread.
unsigned HelpersOfCall(const ComputePool& pool) noexcept;

}  // namespace integrale
