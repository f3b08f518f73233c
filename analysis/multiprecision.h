// MPFR numbers for the true integrals: an owning wrapper, exact conversion from Real, correct
// rounding back, and the difference F(b) − F(a) taken in a precision that grows until its
// cancellation no longer shows. Inside the library only (MPFR's header is its private one).
#pragma once

#include <mpfr.h>

#include <functional>

#include "base/real.h"

namespace integrale::mp {

// One MPFR number of a fixed precision, cleared when it goes.
class Number {
 public:
  explicit Number(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
  Number(mpfr_prec_t precision, Real x) : Number(precision) { mpfr_set_ld(value_, x, MPFR_RNDN); }
  ~Number() { mpfr_clear(value_); }
  Number(const Number&) = delete;
  Number& operator=(const Number&) = delete;

  mpfr_ptr get() { return &value_[0]; }
  mpfr_srcptr get() const { return &value_[0]; }

 private:
  mpfr_t value_;
};

// The widest exponent range MPFR has, for the life of the object: e^(−x²) and x^n keep their
// tiny and huge values there instead of flushing them to 0 or infinity.
class WidestExponents {
 public:
  WidestExponents();
  ~WidestExponents();
  WidestExponents(const WidestExponents&) = delete;
  WidestExponents& operator=(const WidestExponents&) = delete;

 private:
  mpfr_exp_t emin_;
  mpfr_exp_t emax_;
};

// MPFR keeps caches (of its constants) for each thread that computes with it. A caller's thread
// that asks for a true value and then ends would leave its caches behind, so each true value
// frees the calling thread's when it is done; recomputing a constant costs microseconds.
class ThreadCacheRelease {
 public:
  ThreadCacheRelease() = default;
  ThreadCacheRelease(const ThreadCacheRelease&) = delete;
  ThreadCacheRelease& operator=(const ThreadCacheRelease&) = delete;
  ~ThreadCacheRelease() { mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE); }
};

// x rounded to nearest Real (subnormals included); infinite beyond the range.
Real ToReal(mpfr_srcptr x);

// F(x) into out, in out's precision, within 2^−(precision − 8) of |F(x)|.
using Antiderivative = std::function<void(mpfr_ptr out, Real x)>;

// F(b) − F(a) within 2^−66 of its value, then rounded to Real: the precision doubles from 128
// bits while the bits lost to cancellation could reach the 66th. Where the difference stays 0
// up to 2^16 bits, 0 (F(b) = F(a) for a ≠ b only where F is not monotonic).
Real Difference(const Antiderivative& antiderivative, Real a, Real b);

// The precision of the first attempt of Difference, at which a Real converts exactly.
inline constexpr mpfr_prec_t kFirstPrecision = 128;

}  // namespace integrale::mp
