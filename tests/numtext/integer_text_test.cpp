/*
 * Checks the conversions between texts and 32-bit signed integers in both directions. An accepted
 * text is leading spaces, then either an optional sign and decimal digits or a $ and hexadecimal
 * digits. ErrorOf turns a thrown error into its type and message, and gives an empty string when
 * nothing is thrown, so one comparison covers both.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "numtext/number_text.h"
#include "tests/support/error_of.h"

namespace integrale {
namespace {

using testing::ErrorOf;

// Holds for texts of up to 4065 bytes; beyond that another message takes its place.
std::string IntegerError(const std::string& text) {
  return "EConvertError: '" + text + "' is not a valid integer value";
}

// Hexadecimal digits give the 32-bit pattern, so $FFFFFFFF is -1, while the same number in
// decimal, 4294967295, is refused as out of range.
TEST(ParseIntegerText, AcceptsDecimalAndHexadecimalTexts) {
  const struct {
    std::string text;
    std::int32_t value;
  } cases[] = {
      {"0", 0},
      {"-0", 0},
      {"+7", 7},
      {"   12", 12},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"+2147483647", 2147483647},
      {"00000000000000000042", 42},
      {"-000000000000000000002147483648", std::numeric_limits<std::int32_t>::min()},
      {"$0", 0},
      {"$7fffffff", 2147483647},
      {"$FFFFFFFF", -1},
      {"$80000000", std::numeric_limits<std::int32_t>::min()},
      {"$000000000000000000aBcD", 0xABCD},
      {"  $1F", 31},
  };
  for (const auto& c : cases) {
    std::int32_t got = 0;
    EXPECT_EQ("", ErrorOf([&] { got = ParseIntegerText(c.text); })) << "'" << c.text << "'";
    EXPECT_EQ(c.value, got) << "'" << c.text << "'";
  }
}

TEST(ParseIntegerText, RejectsEverythingElseWithTheTextUnchanged) {
  // The elements are std::string so that the case with a zero byte keeps its length of 2. The last
  // case is split into two literals because the escape \xA0 would otherwise take the 1 as a
  // further hexadecimal digit.
  const std::string cases[] = {
      "",
      " ",
      "-",
      "+",
      "$",
      "2147483648",
      "+2147483648",
      "-2147483649",
      "4294967295",
      "$100000000",
      "99999999999999999999999",
      "12 ",
      "\t12",
      "12\t",
      "1.0",
      "1e3",
      "0x1F",
      "-$1F",
      "+$1F",
      "$ 1F",
      "$1G",
      "+-1",
      "--1",
      "- 1",
      "1 2",
      "1,0",
      std::string("1\0", 2),
      "\xC2\xA0"
      "1",
  };
  for (const std::string& text : cases) {
    EXPECT_EQ(IntegerError(text), ErrorOf([&] { ParseIntegerText(text); })) << "'" << text << "'";
  }
}

// The message adds 31 characters to the text, quotes included: 4065 + 31 is exactly 4096, and one
// more byte passes the limit.
TEST(ParseIntegerText, MessageGivesWayToTheOverLongOneFrom4066Bytes) {
  const std::string at_limit(4065, 'x');
  const std::string over_limit(4066, 'x');
  EXPECT_EQ(IntegerError(at_limit), ErrorOf([&] { ParseIntegerText(at_limit); }));
  EXPECT_EQ("EConvertError: Format result longer than 4096 characters",
            ErrorOf([&] { ParseIntegerText(over_limit); }));
}

TEST(ParseIntegerText, ReadsTenMillionBytesInOnePass) {
  // Leading zeros are free, so a huge text is accepted; a stray byte at its end is still seen.
  std::string zeros(10'000'000, '0');
  zeros.back() = '5';
  EXPECT_EQ(5, ParseIntegerText(zeros));
  zeros.back() = ' ';
  EXPECT_EQ("EConvertError: Format result longer than 4096 characters",
            ErrorOf([&] { ParseIntegerText(zeros); }));
}

TEST(FormatIntegerText, WritesDigitsAndAMinusOnly) {
  const struct {
    std::int32_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {10, "10"},
      {1000000, "1000000"},
      {2147483647, "2147483647"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.text, FormatIntegerText(c.value)) << c.value;
  }
}

// The counter has 64 bits because the step after 1852516100 gives 2852516037, which does not fit
// in 32.
TEST(IntegerText, EveryFormattedValueParsesBack) {
  // A coarse walk over the whole range, with the ends.
  for (std::int64_t v = std::numeric_limits<std::int32_t>::min();
       v <= std::numeric_limits<std::int32_t>::max(); v += 999'999'937) {
    const auto value = static_cast<std::int32_t>(v);
    EXPECT_EQ(value, ParseIntegerText(FormatIntegerText(value))) << value;
  }
  // The walk stops short of the largest value, so that end is checked by itself.
  EXPECT_EQ(std::numeric_limits<std::int32_t>::max(),
            ParseIntegerText(FormatIntegerText(std::numeric_limits<std::int32_t>::max())));
}

}  // namespace
}  // namespace integrale
