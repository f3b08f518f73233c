// A model of the calculator's Real arithmetic on MPFR, for the reference tests only. It shares
// no code with the program: every operation rounds once to a 64-bit significand, to nearest, ties
// to even, within the x87 exponent range and with gradual underflow (MPFR's subnormal emulation),
// and the checked operations stop where the floating-point environment traps.
#pragma once

#include <mpfr.h>

#include <string>

namespace integrale::reference {

// The traps of the floating-point environment, as the flags of MPFR show them.
enum class Trap { kNone, kInvalidOp, kZeroDivide, kOverflow };

const char* TrapName(Trap trap);

// Thrown by a checked operation at the operation that traps; its result is never kept.
struct Trapped {
  Trap trap;
};

// One Real of the model: an MPFR number of 64 bits, always within the x87 format.
class Value {
 public:
  Value();
  explicit Value(long double x);  // exact: every long double is a model Real
  static Value Integer(long n);   // exact for |n| < 2^63
  Value(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value();

  long double ToReal() const;  // exact
  bool IsZero() const { return mpfr_zero_p(number_) != 0; }
  bool IsFinite() const { return mpfr_number_p(number_) != 0; }
  int Compare(long n) const { return mpfr_cmp_si(number_, n); }

  mpfr_ptr Get() { return number_; }
  mpfr_srcptr Get() const { return number_; }

 private:
  mpfr_t number_;
};

// The checked operations: each throws Trapped at an invalid operation (0/0, the square root of a
// negative), at a division of a non-zero value by zero, and at an overflow.
Value Add(const Value& x, const Value& y);
Value Sub(const Value& x, const Value& y);
Value Mul(const Value& x, const Value& y);
Value Div(const Value& x, const Value& y);
Value Sqrt(const Value& x);
Value Neg(const Value& x);  // exact

// The operations with every trap masked, as the number texts run them: an overflow gives an
// infinity, an underflow a subnormal or zero.
Value QuietMul(const Value& x, const Value& y);
Value QuietDiv(const Value& x, const Value& y);

// "sign:exponent:significand" in hexadecimal, for the messages of failed checks.
std::string BitsText(long double x);

// True when both have the same 80 bits (so +0 and −0 differ, and a NaN equals its own bits).
bool SameBits(long double x, long double y);

}  // namespace integrale::reference
