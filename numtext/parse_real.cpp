#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/real.h"
#include "numtext/convert_error.h"
#include "numtext/exact_scale.h"
#include "numtext/number_text.h"
#include "numtext/text_scan.h"

namespace integrale {

namespace {

// For the whole reading: every x87 exception masked, 64-bit significand, rounding to nearest,
// whatever the caller had set; the flags are clear on leaving, and the caller's control word
// comes back, also when the reading is abandoned. A caller already in that setting (as the whole
// program is) reads in its own: loading the control word is slow, and it would change nothing.
class ReadingFloatControl {
 public:
  static constexpr std::uint16_t kControlWord = 0x133F;
  // The bits that decide the reading: the six masks, precision and rounding control.
  static constexpr std::uint16_t kSettingBits = 0x0F3F;

  ReadingFloatControl()
      : saved_(X87ControlWord()),
        switched_((saved_ & kSettingBits) != (kControlWord & kSettingBits)) {
    if (switched_) {
      SetX87ControlWord(kControlWord);
      ClearFloatFlags();
    }
  }
  ~ReadingFloatControl() {
    // Flags first: a caller's word that unmasks an exception would otherwise set off the
    // pending flag at its next operation.
    ClearRaisedFloatFlags();
    if (switched_) {
      SetX87ControlWord(saved_);
    }
  }
  ReadingFloatControl(const ReadingFloatControl&) = delete;
  ReadingFloatControl& operator=(const ReadingFloatControl&) = delete;

 private:
  std::uint16_t saved_;
  bool switched_;
};

// Makes the compiler finish computing x here: without it, register arithmetic could be moved
// past the restoring of the caller's control word, and would round under the caller's setting.
void FinishComputing(Real& x) {
  asm volatile("" : "+m"(x));
}

// Steps 2 and 3: each digit d gives acc = acc·10 + d, both operations rounded. false once acc
// has overflowed: it stays infinite whatever follows, so the text is rejected and the rest of
// a long text need not be read.
bool AccumulateDigits(std::string_view text, std::size_t& pos, Real& acc) {
  for (; pos < text.size() && IsDecimalDigit(text[pos]); ++pos) {
    acc = acc * 10;
    acc = acc + (text[pos] - '0');
    if (std::isinf(acc)) {
      return false;
    }
  }
  return true;
}

// acc of steps 2 and 3, in a 64-bit integer while it is one: every integer below 2^64 fits the
// 64-bit significand, so up to there each rounded product and sum is the exact one, and the
// integer is acc bit for bit. From the digit that would pass 2^64 − 1 on, acc goes on in Real.
class DigitAccumulator {
 public:
  bool Take(std::string_view text, std::size_t& pos) {
    if (!in_real_) {
      constexpr std::uint64_t kLast = (UINT64_MAX - 9) / 10;  // times 10 plus 9 still fits
      for (; pos < text.size() && IsDecimalDigit(text[pos]); ++pos) {
        if (exact_ > kLast) {
          in_real_ = true;
          real_ = static_cast<Real>(exact_);
          break;
        }
        exact_ = exact_ * 10 + static_cast<std::uint64_t>(text[pos] - '0');
      }
      if (!in_real_) {
        return true;
      }
    }
    return AccumulateDigits(text, pos, real_);
  }
  Real Value() const { return in_real_ ? real_ : static_cast<Real>(exact_); }
  // acc as an exact integer, while it is one.
  bool IsInteger() const { return !in_real_; }
  std::uint64_t Integer() const { return exact_; }

 private:
  std::uint64_t exact_ = 0;
  Real real_ = 0;
  bool in_real_ = false;
};

// Step 5: "E" or "e", one optional sign, then digits until one brings |n| to 500 or more; the
// digits after that are left to be rejected by step 6. No digit at all gives n = 0.
int ReadExponent(std::string_view text, std::size_t& pos) {
  if (pos >= text.size() || (text[pos] != 'E' && text[pos] != 'e')) {
    return 0;
  }
  ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  int n = 0;
  while (pos < text.size() && IsDecimalDigit(text[pos]) && n < 500) {
    n = n * 10 + (text[pos] - '0');
    ++pos;
  }
  return negative ? -n : n;
}

// n − f, for the scaling. f may exceed the 32-bit range only for texts of gigabytes; any
// k ≤ −5120 scales a finite acc far enough, so the clamp changes no result.
std::int32_t ScaleExponent(int n, std::size_t f) {
  constexpr std::size_t kFarEnough = 1u << 20;
  const std::int64_t fraction = static_cast<std::int64_t>(f < kFarEnough ? f : kFarEnough);
  return static_cast<std::int32_t>(n - fraction);
}

// Steps 1 to 8; no value for a rejected text.
std::optional<Real> ReadRealText(std::string_view text, char mark) {
  std::size_t pos = SkipSpaces(text, 0);
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }

  DigitAccumulator acc;
  const std::size_t integer_start = pos;
  if (!acc.Take(text, pos)) {
    return std::nullopt;
  }
  bool consumed = pos > integer_start;
  std::size_t f = 0;
  if (pos < text.size() && text[pos] == mark) {
    consumed = true;
    const std::size_t fraction_start = ++pos;
    if (!acc.Take(text, pos)) {
      return std::nullopt;
    }
    f = pos - fraction_start;
  }
  if (!consumed) {
    return std::nullopt;
  }

  const int n = ReadExponent(text, pos);
  if (SkipSpaces(text, pos) != text.size()) {
    return std::nullopt;
  }

  // Only multiplications by a power of ten can overflow here, and nothing here can make a NaN;
  // both show in the result, as an underflow (a subnormal or zero) is allowed to.
  // Step 7. For an integer acc and a power of ten that fits 64 bits the one rounded step of the
  // scaling is done in integers: the same bits, and no flag raised.
  const std::int32_t k = ScaleExponent(n, f);
  Real value = acc.IsInteger() && k >= -kExactScaleLimit && k <= kExactScaleLimit
                   ? ScaleIntegerExactly(acc.Integer(), k)
                   : ScaleByPowerOfTen(acc.Value(), k);
  if (!std::isfinite(value)) {
    return std::nullopt;
  }
  if (negative) {
    value = -value;
  }
  FinishComputing(value);
  return value;
}

}  // namespace

Real ParseRealText(std::string_view text) {
  return ParseRealTextWithMark(text, LocaleDecimalMark());
}

Real ParseRealTextWithMark(std::string_view text, char mark) {
  std::optional<Real> value;
  {
    const ReadingFloatControl control;
    value = ReadRealText(text, mark);
  }
  if (!value) {
    throw InvalidRealText(text);
  }
  return *value;
}

}  // namespace integrale
