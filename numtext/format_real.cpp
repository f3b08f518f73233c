#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/real_bits.h"
#include "numtext/decimal_digits.h"
#include "numtext/number_text.h"

namespace integrale {

namespace {

constexpr Real kTenTo17 = 0xB.1A2BC2EC5000000p+53L;
constexpr Real kTenTo18 = 0xD.E0B6B3A76400000p+56L;
constexpr std::uint64_t kTenTo15 = 1000000000000000u;

// The value 0.D × 10^E: D has 1 to 15 digits, no trailing zero, and a first digit other than 0.
struct DecimalForm {
  std::string digits;
  int exponent = 0;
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
    Real x = std::nearbyint(ScaleByPowerOfTen(magnitude, 18 - exponent));
    if (x >= kTenTo18) {
      x = std::nearbyint(x / 10);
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
  AppendDecimalDigits(form.digits, kept);
  return form;
}

// E > 15 or E < −3: d.ddd, then "E" and E − 1, with "-" when negative and no "+" or padding.
void AppendScientific(std::string& text, const DecimalForm& form, char mark) {
  text += form.digits.front();
  if (form.digits.size() > 1) {
    text += mark;
    text.append(form.digits, 1);
  }
  text += 'E';
  const int power = form.exponent - 1;
  if (power < 0) {
    text += '-';
  }
  AppendDecimalDigits(text, static_cast<std::uint64_t>(power < 0 ? -power : power));
}

// 1 ≤ E ≤ 15: E digits before the mark, zeros making up for a shorter D.
void AppendPlainWhole(std::string& text, const DecimalForm& form, char mark) {
  const std::size_t whole = static_cast<std::size_t>(form.exponent);
  if (form.digits.size() <= whole) {
    text += form.digits;
    text.append(whole - form.digits.size(), '0');
    return;
  }
  text.append(form.digits, 0, whole);
  text += mark;
  text.append(form.digits, whole);
}

// −3 ≤ E ≤ 0: "0", the mark, −E zeros, D.
void AppendPlainFraction(std::string& text, const DecimalForm& form, char mark) {
  text += '0';
  text += mark;
  text.append(static_cast<std::size_t>(-form.exponent), '0');
  text += form.digits;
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
  std::string text;
  if (std::signbit(value)) {
    text += '-';
  }
  if (form.exponent > 15 || form.exponent < -3) {
    AppendScientific(text, form, mark);
  } else if (form.exponent >= 1) {
    AppendPlainWhole(text, form, mark);
  } else {
    AppendPlainFraction(text, form, mark);
  }
  return text;
}

}  // namespace integrale
