// Properties of the real texts over seeded pseudo-random inputs, against independent
// references: the C library's correctly rounding strtold_l in the "C" locale, and the values
// themselves.
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "base/real.h"
#include "base/real_bits.h"
#include "numtext/number_text.h"
#include "tests/numtext/decimal_mark_scope.h"
#include "tests/support/error_of.h"

namespace integrale {
namespace {

using testing::DecimalMarkScope;
using testing::ErrorOf;

class CLocale {
 public:
  CLocale() : locale_(newlocale(LC_ALL_MASK, "C", locale_t{})) {}
  ~CLocale() { freelocale(locale_); }
  CLocale(const CLocale&) = delete;
  CLocale& operator=(const CLocale&) = delete;

  Real CorrectlyRounded(const std::string& text) const {
    return strtold_l(text.c_str(), nullptr, locale_);
  }

 private:
  locale_t locale_;
};

std::string BitsOf(Real x) {
  const RealBits bits = RealBits::Of(x);
  return std::to_string(bits.sign_exponent) + ":" + std::to_string(bits.significand);
}

// A text of at most 19 significant digits (so below 2^64 as one integer), with leading zeros,
// the mark somewhere among or around the digits, and an exponent n with n − f in [−27, 27].
// Returned with "." as the mark; the caller substitutes its own.
std::string ExactRangeText(std::mt19937_64& random) {
  const auto uniform = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  std::string digits(static_cast<std::size_t>(uniform(0, 3)), '0');
  const int significant = uniform(1, 19);
  for (int i = 0; i < significant; ++i) {
    digits += static_cast<char>('0' + uniform(0, 9));
  }
  const int f = uniform(0, static_cast<int>(digits.size()));
  const int n = uniform(-27, 27) + f;
  std::string text;
  if (uniform(0, 3) == 0) {
    text += uniform(0, 1) == 0 ? "-" : "+";
  }
  text += digits.substr(0, digits.size() - static_cast<std::size_t>(f));
  if (f > 0 || uniform(0, 1) == 0) {
    text += '.';
  }
  text += digits.substr(digits.size() - static_cast<std::size_t>(f));
  if (n != 0 || uniform(0, 1) == 0) {
    text += uniform(0, 1) == 0 ? "e" : "E";
    text += std::to_string(n);
  }
  return text;
}

TEST(RealTextProperties, ShortTextsNearOneAreCorrectlyRounded) {
  const CLocale c_locale;
  std::mt19937_64 random(20261216);
  for (const char mark : {'.', ','}) {
    const DecimalMarkScope scope(mark);
    for (int i = 0; i < 50000; ++i) {
      const std::string text = ExactRangeText(random);
      const Real want = c_locale.CorrectlyRounded(text);
      const std::string marked = testing::WithMark(text, mark);
      Real got = 0;
      ASSERT_EQ("", ErrorOf([&] { got = ParseRealText(marked); })) << marked;
      ASSERT_EQ(BitsOf(want), BitsOf(got)) << marked;
    }
  }
}

Real RandomNormal(std::mt19937_64& random) {
  const std::uint64_t bits = random();
  const auto exponent = static_cast<std::uint16_t>(1 + random() % 0x7FFE);
  const auto sign = static_cast<std::uint16_t>((bits & 1) << 15);
  return RealFromBits(sign | exponent, bits | (std::uint64_t{1} << 63));
}

// Each text names its value to within one unit of the 15th significant digit, which is at most
// |v| · 10^−14, and parses back with the same mark.
TEST(RealTextProperties, NormalValuesComeBackWithinTheFifteenthDigit) {
  std::mt19937_64 random(4932);
  for (const char mark : {'.', ','}) {
    const DecimalMarkScope scope(mark);
    for (int i = 0; i < 50000; ++i) {
      const Real v = RandomNormal(random);
      ResetFloatEnvironment();
      const std::string text = FormatRealText(v);
      ASSERT_GE(text.size(), 1u) << BitsOf(v);
      ASSERT_LE(text.size(), 23u) << text;
      Real back = 0;
      ASSERT_EQ("", ErrorOf([&] { back = ParseRealText(text); })) << text;
      ASSERT_LE(std::fabs(back - v), std::fabs(v) * 1e-14L) << text << " from " << BitsOf(v);
    }
  }
  ResetFloatEnvironment();
}

// Every bit pattern, the encodings that the x87 unit refuses included, has a text of 1 to 23
// bytes, and FormatRealText never throws or raises a trap flag for it.
TEST(RealTextProperties, AnyBitPatternHasAShortText) {
  std::mt19937_64 random(80);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t high = random();
    const Real v = RealFromBits(static_cast<std::uint16_t>(high), random());
    ResetFloatEnvironment();
    std::string text;
    ASSERT_NO_THROW(text = FormatRealText(v)) << BitsOf(v);
    ASSERT_EQ(0, X87StatusWord() & 0x0D) << BitsOf(v);
    ASSERT_GE(text.size(), 1u) << BitsOf(v);
    ASSERT_LE(text.size(), 23u) << text;
  }
  ResetFloatEnvironment();
}

}  // namespace
}  // namespace integrale
