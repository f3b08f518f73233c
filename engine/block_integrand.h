// An integrand whose values come from code outside the engine (a Python function, say), a block
// of abscissae at a time, and the kernel through which the rules run it (engine/node_sums.h).
// That code is not the engine's: it may raise any floating-point flag for reasons of its own
// (a square root of a negative that it throws away), change the x87 or SSE settings, or throw.
// So the kernel keeps the rules' floating-point environment around each call, and only a value
// that is not finite counts as the failure: NaN an invalid operation, an infinity an overflow,
// as a checked operation whose result it were (base/checked.h).
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "base/arithmetic.h"
#include "base/real.h"
#include "base/sse_control.h"

namespace integrale {

// f at xs[0], …, xs[n − 1], written to out. An exception it throws passes through the rules
// (engine/integrand_rules.h) unchanged; the callers that answer a case's error take it for the
// case's, all but Stopped (engine/stop_request.h), which gives up the whole call. It is called
// on the rules' thread, and on the pool's threads too unless the run stays on one thread (a
// CallLimits of one thread): an integrand that throws, or must run on its caller's thread, is
// run so.
class BlockIntegrand {
 public:
  virtual void Values(const Real* xs, std::size_t n, Real* out) const = 0;

 protected:
  BlockIntegrand() = default;
  BlockIntegrand(const BlockIntegrand&) = default;
  BlockIntegrand& operator=(const BlockIntegrand&) = default;
  ~BlockIntegrand() = default;
};

namespace detail {

// The x87 environment (control, status and tag words: fnstenv's 28 bytes) and MXCSR as they
// stand, put back on every way out: the flags the rules' own operations raised before the call
// are kept, and whatever the foreign code did to the unit is undone.
class KeptFloatEnvironment {
 public:
  KeptFloatEnvironment() noexcept : mxcsr_(Mxcsr()) { asm volatile("fnstenv %0" : "=m"(x87_)); }
  ~KeptFloatEnvironment() {
    asm volatile("fldenv %0" : : "m"(x87_) : "memory");
    SetMxcsr(mxcsr_);
  }
  KeptFloatEnvironment(const KeptFloatEnvironment&) = delete;
  KeptFloatEnvironment& operator=(const KeptFloatEnvironment&) = delete;

 private:
  std::uint32_t mxcsr_;
  std::array<std::uint8_t, 28> x87_{};
};

}  // namespace detail

struct BlockIntegrandKernel {
  const BlockIntegrand* integrand;

  // One node, in a block of its own: checked, a value that is not finite throws its error.
  template <class A>
  Real At(Real x) const {
    Real value = 0;
    Values(&x, 1, &value);
    return A::Result(value);
  }

  // Unchecked: a value that is not finite leaves the invalid flag, the trace the rules look for
  // at the end of the block, whatever flags the foreign code raised or cleared.
  void Values(const Real* xs, std::size_t n, Real* out) const {
    {
      const detail::KeptFloatEnvironment kept;
      integrand->Values(xs, n, out);
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (!std::isfinite(out[i])) [[unlikely]] {
        volatile Real zero = 0;
        UncheckedArithmetic::Discard(zero / zero);
        break;
      }
    }
  }

  // A node counts as an elementary function, so that each block, one call of the foreign code,
  // is one of the rules' chunks of about two thousand nodes.
  std::uint64_t Cost() const { return 1; }
};

}  // namespace integrale
