#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/real_bits.h"
#include "numtext/number_text.h"

namespace integrale {

namespace {

constexpr Real kTenTo17 = 0xB.1A2BC2EC5000000p+53L;
constexpr Real kTenTo18 = 0xD.E0B6B3A76400000p+56L;
constexpr std::uint64_t kTenTo15 = 1000000000000000u;

// The value 0.D × 10^E: D has 1 to 15 digits, no trailing zero, and a first digit other than 0.
struct DecimalForm {
  char digits[15];
  int count = 0;
  int exponent = 0;
};

// The longest text: sign, 15 digits, mark, "E", exponent sign and 4 exponent digits.
constexpr std::size_t kLongestText = 23;

// The text is built in a buffer of the longest length and copied out once.
struct TextBuffer {
  char bytes[kLongestText];
  std::size_t size = 0;

  void Put(char c) { bytes[size++] = c; }
  void Put(const char* from, std::size_t count) {
    std::memcpy(bytes + size, from, count);
    size += count;
  }
  void PutZeros(std::size_t count) {
    std::memset(bytes + size, '0', count);
    size += count;
  }
};

enum class RealClass { kNaN, kInfinity, kZeroOrSubnormal, kNormal };

// Decided on the bits, so that no value, not even a signalling NaN or one of the encodings the
// x87 unit refuses as operands, enters an operation before it is known to be normal. An unnormal
// (integer bit clear under a non-zero exponent) is such an invalid operand and counts as a NaN,
// as the x87 unit treats it.
RealClass ClassOf(Real value) {
  const RealBits bits = RealBits::Of(value);
  const bool integer_bit = (bits.significand >> 63) != 0;
  if (bits.BiasedExponent() == 0x7FFF) {
    const bool infinity = integer_bit && (bits.significand << 1) == 0;
    return infinity ? RealClass::kInfinity : RealClass::kNaN;
  }
  if (bits.BiasedExponent() == 0) {
    return RealClass::kZeroOrSubnormal;
  }
  return integer_bit ? RealClass::kNormal : RealClass::kNaN;
}

// x rounded to an integer in the current rounding, to nearest with ties to even: the unit's own
// instruction, without the library's saving and restoring of the environment around it.
Real RoundToInteger(Real x) {
  asm("frndint" : "+t"(x));
  return x;
}

// floor(e · log10 2) + 1, with 19728/65536 for log10 2. With the digits that 2^e ≤ |v| < 2^(e+1)
// leaves open and the slightly small factor, it may be one off either way from the decimal
// exponent of |v|; the scaling below notices and corrects both. The shift is an arithmetic one,
// so the floor goes towards minus infinity for negative e as well.
int EstimateDecimalExponent(int e) {
  return ((e * 19728) >> 16) + 1;
}

// 18 significant digits of a normal finite magnitude: X = |v| · 10^(18 − E) as an integer in
// [10^17, 10^18), with the E that makes it so. Every operation stays far inside the range of
// Real: |v| · 10^(18 − E) is about 10^18 for every normal |v|.
std::uint64_t EighteenDigits(Real magnitude, int& exponent) {
  for (;;) {
    Real x = RoundToInteger(ScaleByPowerOfTen(magnitude, 18 - exponent));
    if (x >= kTenTo18) {
      x = RoundToInteger(x / 10);
      ++exponent;
    }
    if (x >= kTenTo17) {
      return static_cast<std::uint64_t>(x);
    }
    --exponent;
  }
}

// The 18 digits rounded to 15 at the 16th, half up; a carry out of the first digit is
// 10^15, which is D = "1" one decade higher.
DecimalForm DecimalFormOf(Real magnitude) {
  DecimalForm form;
  form.exponent =
      EstimateDecimalExponent(RealBits::Of(magnitude).BiasedExponent() - RealBits::kExponentBias);
  const std::uint64_t x = EighteenDigits(magnitude, form.exponent);
  std::uint64_t kept = x / 1000;
  if ((x / 100) % 10 >= 5) {
    ++kept;
  }
  if (kept == kTenTo15) {
    kept = 1;
    ++form.exponent;
  }
  while (kept % 10 == 0) {
    kept /= 10;
  }
  char reversed[15];
  do {
    reversed[form.count++] = static_cast<char>('0' + kept % 10);
    kept /= 10;
  } while (kept != 0);
  for (int i = 0; i < form.count; ++i) {
    form.digits[i] = reversed[form.count - 1 - i];
  }
  return form;
}

// The digits of an exponent magnitude below 10^5, without leading zeros.
void PutExponentDigits(TextBuffer& text, int value) {
  char reversed[5];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) {
    text.Put(reversed[--count]);
  }
}

// E > 15 or E < −3: d.ddd, then "E" and E − 1, with "-" when negative and no "+" or padding.
void PutScientific(TextBuffer& text, const DecimalForm& form, char mark) {
  text.Put(form.digits[0]);
  if (form.count > 1) {
    text.Put(mark);
    text.Put(form.digits + 1, static_cast<std::size_t>(form.count - 1));
  }
  text.Put('E');
  const int power = form.exponent - 1;
  if (power < 0) {
    text.Put('-');
  }
  PutExponentDigits(text, power < 0 ? -power : power);
}

// 1 ≤ E ≤ 15: E digits before the mark, zeros making up for a shorter D.
void PutPlainWhole(TextBuffer& text, const DecimalForm& form, char mark) {
  const std::size_t whole = static_cast<std::size_t>(form.exponent);
  const std::size_t count = static_cast<std::size_t>(form.count);
  if (count <= whole) {
    text.Put(form.digits, count);
    text.PutZeros(whole - count);
    return;
  }
  text.Put(form.digits, whole);
  text.Put(mark);
  text.Put(form.digits + whole, count - whole);
}

// −3 ≤ E ≤ 0: "0", the mark, −E zeros, D.
void PutPlainFraction(TextBuffer& text, const DecimalForm& form, char mark) {
  text.Put('0');
  text.Put(mark);
  text.PutZeros(static_cast<std::size_t>(-form.exponent));
  text.Put(form.digits, static_cast<std::size_t>(form.count));
}

}  // namespace

std::string FormatRealText(Real value) {
  switch (ClassOf(value)) {
    case RealClass::kNaN:
      return "NAN";
    case RealClass::kInfinity:
      return "INF";
    case RealClass::kZeroOrSubnormal:
      return "0";
    case RealClass::kNormal:
      break;
  }
  const char mark = LocaleDecimalMark();
  const DecimalForm form = DecimalFormOf(std::fabs(value));
  TextBuffer text;
  if (std::signbit(value)) {
    text.Put('-');
  }
  if (form.exponent > 15 || form.exponent < -3) {
    PutScientific(text, form, mark);
  } else if (form.exponent >= 1) {
    PutPlainWhole(text, form, mark);
  } else {
    PutPlainFraction(text, form, mark);
  }
  return std::string(text.bytes, text.size);
}

}  // namespace integrale
