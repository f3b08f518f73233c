// A caller's way to stop a long computation, for the calls it makes on its own thread (set among
// the call's limits, engine/call_limits.h). The caller's test (Python's check for signals, say) may
// be valid on its own thread only: it is asked there, at most once per kStopPollInterval; every
// other thread sees its answer through a flag. A computation that sees the request throws Stopped
// between two blocks of its work, which no error report of the window takes for one of its errors.
// With no request set, every check is one test of a null pointer, and every value is the same bit
// for bit.
#pragma once

#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

namespace integrale {

// A computation given up at its caller's request.
struct Stopped : std::exception {
  const char* what() const noexcept override { return "the computation was stopped"; }
};

inline constexpr std::chrono::milliseconds kStopPollInterval{5};

class StopRequest {
 public:
  // True when the caller wants the computation given up; never throws.
  using Test = bool (*)(void* context) noexcept;

  StopRequest(Test test, void* context)
      : test_(test), context_(context), owner_(std::this_thread::get_id()) {}

  // Whether the caller asked to stop; on the caller's thread its test runs when it is due.
  bool Requested() noexcept {
    if (requested_.load(std::memory_order_relaxed)) {
      return true;
    }
    if (std::this_thread::get_id() != owner_) {
      return false;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now < next_test_) {
      return false;
    }
    next_test_ = now + kStopPollInterval;
    if (test_(context_)) {
      requested_.store(true, std::memory_order_relaxed);
      return true;
    }
    return false;
  }

  void ThrowIfRequested() {
    if (Requested()) {
      throw Stopped();
    }
  }

 private:
  Test test_;
  void* context_;
  std::thread::id owner_;
  std::chrono::steady_clock::time_point next_test_{};
  std::atomic<bool> requested_{false};
};

}  // namespace integrale
