/*
 * Compares FormatRealText with tables of values and expected texts, and checks what it leaves in
 * the floating-point unit. Each text is written once with a point, and ExpectTexts swaps in the
 * mark under test. The texts carry at most 15 significant digits: plain notation from 0.0001 to
 * below 1E15, an exponent outside that range.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "base/real.h"
#include "base/real_bits.h"
#include "numtext/number_text.h"
#include "tests/numtext/decimal_mark_scope.h"

namespace integrale {
namespace {

using testing::DecimalMarkScope;
using testing::WithMark;

// volatile keeps the quotients from being folded at compile time.
Real Quotient(Real x, Real y) {
  volatile Real a = x;
  volatile Real b = y;
  return a / b;
}

struct FormatCase {
  const char* name;
  Real value;
  const char* text;  // with "." as the mark
};

// The notation is chosen after rounding to 15 digits. 999999999999999.5 rounds up to 10^15 and is
// written 1E15, while 999999999999999.4 rounds down and stays plain.
std::vector<FormatCase> ExampleCases() {
  return {
      {"1/3", Quotient(1, 3), "0.333333333333333"},
      {"2/3", Quotient(2, 3), "0.666666666666667"},
      {"(2/3)e-5", 6.666666666666666666666666666667e-6L, "6.66666666666667E-6"},
      {"123456789012345678", 123456789012345678.0L, "1.23456789012346E17"},
      {"0.5", 0.5L, "0.5"},
      {"negative zero", -0.0L, "0"},
      {"100", 100.0L, "100"},
      {"-1234.5", -1234.5L, "-1234.5"},
      {"0.0001", 0.0001L, "0.0001"},
      {"0.00001", 0.00001L, "1E-5"},
      {"0.000099999", 0.000099999L, "9.9999E-5"},
      {"1e14", 1e14L, "100000000000000"},
      {"1e15", 1e15L, "1E15"},
      {"999999999999999.5", 999999999999999.5L, "1E15"},
      {"999999999999999.4", 999999999999999.4L, "999999999999999"},
      {"pi", 3.141592653589793238462643383279502884L, "3.14159265358979"},
      {"1.5e300", 1.5e300L, "1.5E300"},
      {"-2.5e-300", -2.5e-300L, "-2.5E-300"},
      {"2^-16382", 0x1p-16382L, "3.36210314311209E-4932"},
      {"largest finite", LDBL_MAX, "1.18973149535723E4932"},
  };
}

// The boundaries of the notations, the rounding at the 16th digit and the special values.
std::vector<FormatCase> EdgeCases() {
  // RealFromBits reaches encodings that no literal gives. The exponent field decides, not the
  // value: the pseudo-denormal equals 2^-16382 but has a zero field and gives "0", while the
  // normal number of that value is written in full. With a nonzero field, a clear top significand
  // bit gives "NAN", as for the unnormal. At the 16th digit, 12345.678901234549 has a 4 and rounds
  // down; 12345.67890123455 has a 5 and rounds up.
  return {
      {"zero", 0.0L, "0"},
      {"smallest subnormal", RealFromBits(0x0000, 1), "0"},
      {"largest subnormal", RealFromBits(0x8000, 0x7FFFFFFFFFFFFFFFull), "0"},
      {"infinity", RealFromBits(0x7FFF, 0x8000000000000000ull), "INF"},
      {"minus infinity", RealFromBits(0xFFFF, 0x8000000000000000ull), "INF"},
      {"quiet NaN", RealFromBits(0x7FFF, 0xC000000000000000ull), "NAN"},
      {"negative signalling NaN", RealFromBits(0xFFFF, 0x8000000000000001ull), "NAN"},
      {"pseudo-infinity", RealFromBits(0x7FFF, 0), "NAN"},
      {"unnormal", RealFromBits(0x3FFF, 0x4000000000000000ull), "NAN"},
      {"pseudo-denormal", RealFromBits(0x0000, 0x8000000000000000ull), "0"},
      {"1", 1.0L, "1"},
      {"-1", -1.0L, "-1"},
      {"10", 10.0L, "10"},
      {"0.001 (E = -2)", 0.001L, "0.001"},
      {"0.1", 0.1L, "0.1"},
      {"1.5", 1.5L, "1.5"},
      {"0.0009999999999999999", 0.0009999999999999999L, "0.001"},
      {"0.00009999999999999999", 0.00009999999999999999L, "0.0001"},
      {"123456789012345", 123456789012345.0L, "123456789012345"},
      {"1234567890123456", 1234567890123456.0L, "1.23456789012346E15"},
      {"99999999999999.95", 99999999999999.95L, "100000000000000"},
      {"12345.678901234549", 12345.678901234549L, "12345.6789012345"},
      {"12345.67890123455", 12345.67890123455L, "12345.6789012346"},
      {"1e100", 1e100L, "1E100"},
      {"-1e-100", -1e-100L, "-1E-100"},
      {"9.999999999999999e-5", 9.999999999999999e-5L, "0.0001"},
      {"2^64", 0x1p64L, "1.84467440737096E19"},
      {"1e4000", 1e4000L, "1E4000"},
      {"1e-4000", 1e-4000L, "1E-4000"},
      {"just below 2^-16381", RealFromBits(0x0001, 0xFFFFFFFFFFFFFFFFull),
       "6.72420628622419E-4932"},
  };
}

void ExpectTexts(const std::vector<FormatCase>& cases, char mark) {
  const DecimalMarkScope scope(mark);
  for (const FormatCase& c : cases) {
    // A text holds at most one point, so WithMark changes nothing but the mark; "INF" and "1E15"
    // stay the same under both.
    EXPECT_EQ(WithMark(c.text, mark), FormatRealText(c.value)) << c.name << ", mark " << mark;
  }
}

TEST(FormatRealText, WritesTheExamplesWithAPoint) {
  ExpectTexts(ExampleCases(), '.');
}

TEST(FormatRealText, WritesTheExamplesWithAComma) {
  ExpectTexts(ExampleCases(), ',');
}

TEST(FormatRealText, WritesTheNotationBoundariesAndSpecialValues) {
  ExpectTexts(EdgeCases(), '.');
  ExpectTexts(EdgeCases(), ',');
}

// The mask 0x0D is 1 + 4 + 8, so the denormal and underflow flags, like inexact, do not fail this
// test.
TEST(FormatRealText, RaisesNoTrapFlagAndKeepsTheControlWord) {
  for (const FormatCase& c : ExampleCases()) {
    // The x87 flags are sticky: without this reset, one raised by an earlier value would be blamed
    // on this one.
    ResetFloatEnvironment();
    FormatRealText(c.value);
    // Inexact is expected; invalid, zero divide and overflow would have been traps.
    EXPECT_EQ(0, X87StatusWord() & 0x0D) << c.name;
    // A precision or rounding setting left behind would change the caller's later arithmetic.
    EXPECT_EQ(StandardFloatEnvironment::kX87ControlWord, X87ControlWord()) << c.name;
  }
  ResetFloatEnvironment();
}

}  // namespace
}  // namespace integrale
