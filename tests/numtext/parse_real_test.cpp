#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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
using testing::WithMark;

std::string RealError(const std::string& text) {
  return "EConvertError: '" + text + "' is not a valid floating point value";
}

// Bits, so that negative zero differs from zero.
std::string BitsOf(Real x) {
  const RealBits bits = RealBits::Of(x);
  return std::to_string(bits.sign_exponent) + ":" + std::to_string(bits.significand);
}

struct AcceptedCase {
  std::string text;  // with "." as the mark
  Real value;
};

std::vector<AcceptedCase> AcceptedCases() {
  return {
      {"3.14159", 3.14159L},
      {" 12 ", 12},
      {"+7", 7},
      {".5", 0.5L},
      {"5.", 5},
      {".", 0},
      {"-0", -0.0L},
      {"-.", -0.0L},
      {"1E", 1},
      {"1e+", 1},
      {"1E-", 1},
      {"1e-3", 0.001L},
      {"1E0500", 1e500L},
      {"1E-4999", 0},
      {"0." + std::string(6000, '0'), 0},
      {"1" + std::string(4932, '0'), 1e4932L},
      {"0.1", 0.1L},
      {"   -1234.5e0   ", -1234.5L},
      {"1e499", 1e499L},
      {"1E4932", 1e4932L},
      {"1E-4931", 1e-4931L},
      {"1E-4940", 1e-4940L},  // subnormal
      {"1E-4960", 0},         // below the smallest subnormal
      {"000000000000000000000000000000000000001", 1},
      {"18446744073709551615", 18446744073709551615.0L},
      // 2^64: the digit that would pass 2^64 − 1 carries acc over into Real.
      {"18446744073709551616", 0x1p64L},
      // Past 2^64 each digit's step rounds: 2^70 − 24 comes out as 2^70 − 64, not 2^70.
      {"1180591620717411303400", 1180591620717411303360.0L},
      // One exact step instead: 11805916207174113034·100 = 2^70 − 24 rounds up to the next binade.
      {"11805916207174113034E2", 0x1p70L},
  };
}

void ExpectAccepted(char mark) {
  const DecimalMarkScope scope(mark);
  for (const AcceptedCase& c : AcceptedCases()) {
    const std::string text = WithMark(c.text, mark);
    Real got = 0;
    EXPECT_EQ("", ErrorOf([&] { got = ParseRealText(text); })) << "'" << text << "'";
    EXPECT_EQ(BitsOf(c.value), BitsOf(got)) << "'" << text << "'";
  }
}

TEST(ParseRealText, ReadsTheExamplesWithAPoint) {
  ExpectAccepted('.');
}

TEST(ParseRealText, ReadsTheExamplesWithAComma) {
  ExpectAccepted(',');
}

// Beyond 19 digits or a scale of 10^±27 each rounded step may cost a little: the result stays
// within a few units of the last place of the nearest Real.
TEST(ParseRealText, StaysCloseToTheNearestRealBeyondTheExactRange) {
  const AcceptedCase cases[] = {
      {"-2.5e-300", -2.5e-300L},
      {"1.18973149535723176502e4932", 1.18973149535723176502e4932L},
      {"123456789012345678901234567890", 123456789012345678901234567890.0L},
      {"0.000000000000000000000000000001", 1e-30L},
      {"3.3621031431120935063e-4932", 0x1p-16382L},
  };
  for (const AcceptedCase& c : cases) {
    const Real got = ParseRealText(c.text);
    EXPECT_NEAR(1.0L, got / c.value, 0x1p-61L) << "'" << c.text << "'";
  }
}

std::vector<std::string> RejectedCases() {
  return {
      "",       " ",      "-",       "+",       "E5",
      "- 1",    "1 E5",   "1E 5",    "1E+-5",   "1.2.3",
      "1 000",  "1E5000", "1e-5000", "1E05000", "2E4932",
      "1E4999", "\t1",    "1\t",     "+-1",     "1e5.",
      "1x",     "INF",    "NAN",     "0x10",    std::string("1\0", 2),
  };
}

TEST(ParseRealText, RejectsTheExamplesWithEitherMark) {
  for (const char mark : {'.', ','}) {
    const DecimalMarkScope scope(mark);
    for (const std::string& example : RejectedCases()) {
      const std::string text = WithMark(example, mark);
      EXPECT_EQ(RealError(text), ErrorOf([&] { ParseRealText(text); })) << "'" << text << "'";
    }
  }
}

TEST(ParseRealText, AcceptsOnlyTheCurrentMark) {
  {
    const DecimalMarkScope scope('.');
    EXPECT_EQ(RealError("1,5"), ErrorOf([] { ParseRealText("1,5"); }));
    EXPECT_EQ(1.5L, ParseRealText("1.5"));
  }
  const DecimalMarkScope scope(',');
  EXPECT_EQ(1.5L, ParseRealText("1,5"));
  EXPECT_EQ(RealError("1.5"), ErrorOf([] { ParseRealText("1.5"); }));
}

TEST(ParseRealText, MessageGivesWayToTheOverLongOneFrom4059Bytes) {
  const std::string at_limit(4058, 'x');
  const std::string over_limit(4059, 'x');
  EXPECT_EQ(RealError(at_limit), ErrorOf([&] { ParseRealText(at_limit); }));
  EXPECT_EQ("EConvertError: Format result longer than 4096 characters",
            ErrorOf([&] { ParseRealText(over_limit); }));
}

TEST(ParseRealText, RejectsARunOf4934DigitsWhereverTheMarkStands) {
  const std::string digits = "1" + std::string(4933, '0');
  for (const std::size_t mark_at : {std::size_t{1}, std::size_t{2000}, digits.size()}) {
    std::string text = digits;
    text.insert(mark_at, ".");
    EXPECT_EQ("EConvertError: Format result longer than 4096 characters",
              ErrorOf([&] { ParseRealText("00" + text); }))
        << "mark after " << mark_at << " digits";
  }
}

// Far past the reach of the tables, a value is still scaled as far as it must be:
// 10^4932 written with 4932 fraction digits and "E-188" is 10^−188, not 0.
TEST(ParseRealText, ScalesAManyDigitTextPastTheTables) {
  const std::string text = "1." + std::string(4932, '0') + "E-188";
  EXPECT_NEAR(1.0L, ParseRealText(text) / 1e-188L, 1e-15L);
}

TEST(ParseRealText, ReadsTenMillionBytesInOnePass) {
  EXPECT_EQ(0, ParseRealText("0." + std::string(10'000'000, '0')));
  EXPECT_EQ(0, ParseRealText(std::string(10'000'000, ' ') + "0"));
  const std::string too_big(10'000'000, '7');
  EXPECT_EQ("EConvertError: Format result longer than 4096 characters",
            ErrorOf([&] { ParseRealText(too_big); }));
}

// The caller's control word comes back and the flags are clear, after a value and after a
// rejection, whichever precision and rounding the caller had set.
TEST(ParseRealText, RestoresTheControlWordAndClearsTheFlags) {
  const std::uint16_t callers[] = {StandardFloatEnvironment::kX87ControlWord, 0x027F /* 53 bits */,
                                   0x0F7F /* towards zero */,
                                   0x1372 /* overflow and zero divide unmasked */};
  const std::string texts[] = {"1.5", "1e-4940", "2E4932", "1" + std::string(5000, '0'),
                               "x",   "0.1"};
  for (const std::uint16_t caller : callers) {
    for (const std::string& text : texts) {
      ResetFloatEnvironment();
      SetX87ControlWord(caller);
      const std::string error = ErrorOf([&] { ParseRealText(text); });
      const std::uint16_t control = X87ControlWord();
      const std::uint16_t status = X87StatusWord();
      ResetFloatEnvironment();
      EXPECT_EQ(caller, control) << text << " under " << caller;
      EXPECT_EQ(0, status & 0xFF) << text << " under " << caller;
      EXPECT_TRUE(error.empty() || error.rfind("EConvertError", 0) == 0) << error;
    }
  }
}

TEST(ParseRealText, RoundsEachDigitStepUnderItsOwnControlWord) {
  // Under 53-bit precision the 20 digits would lose their last bits.
  ResetFloatEnvironment();
  SetX87ControlWord(0x027F);
  const Real got = ParseRealText("18446744073709551615");
  ResetFloatEnvironment();
  EXPECT_EQ(BitsOf(18446744073709551615.0L), BitsOf(got));
}

}  // namespace
}  // namespace integrale
