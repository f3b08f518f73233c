#include "tests/reference/x87_model.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace integrale::reference {

namespace {

constexpr mpfr_prec_t kSignificandBits = 64;
// In MPFR's terms a number is 0.1xxx × 2^e. The x87 format reaches from the smallest subnormal
// 2^−16445 = 0.1 × 2^−16444 to just below 2^16384 = 0.1 × 2^16385, and its normal numbers begin
// at 2^−16382, 64 − 1 binades above the smallest subnormal, as mpfr_subnormalize expects.
constexpr mpfr_exp_t kMinExponent = -16444;
constexpr mpfr_exp_t kMaxExponent = 16384;

// MPFR's exponent range is a global setting: the x87 one holds only while a model operation
// runs, so that the tests may compute exact values in MPFR's wide default range.
class X87Range {
 public:
  X87Range() : min_(mpfr_get_emin()), max_(mpfr_get_emax()) {
    mpfr_set_emin(kMinExponent);
    mpfr_set_emax(kMaxExponent);
  }
  ~X87Range() {
    mpfr_set_emin(min_);
    mpfr_set_emax(max_);
  }
  X87Range(const X87Range&) = delete;
  X87Range& operator=(const X87Range&) = delete;

 private:
  mpfr_exp_t min_;
  mpfr_exp_t max_;
};

// The one rounding of an operation: MPFR rounds to 64 bits with an unbounded exponent's
// precision, then mpfr_subnormalize rounds a tiny result again to the bits a subnormal keeps,
// taking the first rounding's direction into account so that the two make one.
template <class Operation>
Value Rounded(Operation operation, Trap& trap) {
  const X87Range range;
  Value r;
  mpfr_clear_flags();
  const int ternary = operation(r.Get());
  mpfr_subnormalize(r.Get(), ternary, MPFR_RNDN);
  if (mpfr_nanflag_p() != 0) {
    trap = Trap::kInvalidOp;
  } else if (mpfr_divby0_p() != 0) {
    trap = Trap::kZeroDivide;
  } else if (mpfr_overflow_p() != 0) {
    trap = Trap::kOverflow;
  } else {
    trap = Trap::kNone;
  }
  return r;
}

template <class Operation>
Value Checked(Operation operation) {
  Trap trap = Trap::kNone;
  Value r = Rounded(operation, trap);
  if (trap != Trap::kNone) {
    throw Trapped{trap};
  }
  return r;
}

template <class Operation>
Value Quiet(Operation operation) {
  Trap ignored = Trap::kNone;
  return Rounded(operation, ignored);
}

struct Bits {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
};

Bits BitsOf(long double x) {
  Bits bits{};
  unsigned char bytes[sizeof x];
  std::memcpy(bytes, &x, sizeof x);
  std::memcpy(&bits.significand, bytes, 8);
  std::memcpy(&bits.sign_exponent, bytes + 8, 2);
  return bits;
}

void AppendHex(std::string& text, std::uint64_t value, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    text += "0123456789ABCDEF"[(value >> shift) & 0xF];
  }
}

}  // namespace

const char* TrapName(Trap trap) {
  switch (trap) {
    case Trap::kNone:
      return "no trap";
    case Trap::kInvalidOp:
      return "invalid operation";
    case Trap::kZeroDivide:
      return "division by zero";
    case Trap::kOverflow:
      return "overflow";
  }
  return "?";
}

Value::Value() {
  mpfr_init2(number_, kSignificandBits);
  mpfr_set_zero(number_, 1);
}

Value::Value(long double x) : Value() {
  const X87Range range;
  mpfr_set_ld(number_, x, MPFR_RNDN);
}

Value Value::Integer(long n) {
  Value r;
  mpfr_set_si(r.number_, n, MPFR_RNDN);
  return r;
}

Value::Value(const Value& other) : Value() {
  mpfr_set(number_, other.number_, MPFR_RNDN);
}

Value::Value(Value&& other) noexcept : Value() {
  mpfr_swap(number_, other.number_);
}

Value& Value::operator=(const Value& other) {
  mpfr_set(number_, other.number_, MPFR_RNDN);
  return *this;
}

Value& Value::operator=(Value&& other) noexcept {
  mpfr_swap(number_, other.number_);
  return *this;
}

Value::~Value() {
  mpfr_clear(number_);
}

long double Value::ToReal() const {
  const X87Range range;
  return mpfr_get_ld(number_, MPFR_RNDN);
}

Value Add(const Value& x, const Value& y) {
  return Checked([&](mpfr_ptr r) { return mpfr_add(r, x.Get(), y.Get(), MPFR_RNDN); });
}

Value Sub(const Value& x, const Value& y) {
  return Checked([&](mpfr_ptr r) { return mpfr_sub(r, x.Get(), y.Get(), MPFR_RNDN); });
}

Value Mul(const Value& x, const Value& y) {
  return Checked([&](mpfr_ptr r) { return mpfr_mul(r, x.Get(), y.Get(), MPFR_RNDN); });
}

Value Div(const Value& x, const Value& y) {
  return Checked([&](mpfr_ptr r) { return mpfr_div(r, x.Get(), y.Get(), MPFR_RNDN); });
}

Value Sqrt(const Value& x) {
  return Checked([&](mpfr_ptr r) { return mpfr_sqrt(r, x.Get(), MPFR_RNDN); });
}

Value Neg(const Value& x) {
  return Checked([&](mpfr_ptr r) { return mpfr_neg(r, x.Get(), MPFR_RNDN); });
}

Value QuietMul(const Value& x, const Value& y) {
  return Quiet([&](mpfr_ptr r) { return mpfr_mul(r, x.Get(), y.Get(), MPFR_RNDN); });
}

Value QuietDiv(const Value& x, const Value& y) {
  return Quiet([&](mpfr_ptr r) { return mpfr_div(r, x.Get(), y.Get(), MPFR_RNDN); });
}

std::string BitsText(long double x) {
  const Bits bits = BitsOf(x);
  std::string text = (bits.sign_exponent & 0x8000u) != 0 ? "-" : "+";
  text += "0x";
  AppendHex(text, bits.sign_exponent & 0x7FFFu, 4);
  text += ":0x";
  AppendHex(text, bits.significand, 16);
  return text;
}

bool SameBits(long double x, long double y) {
  const Bits a = BitsOf(x);
  const Bits b = BitsOf(y);
  return a.significand == b.significand && a.sign_exponent == b.sign_exponent;
}

}  // namespace integrale::reference
