// The description of the five functions: the window's clamp, the numbers that select a row, and
// the names as the window lists them.
#include "engine/integrand_choices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace integrale {
namespace {

// Numbers below 1 become 1 and numbers above 5 become 5, so -2 gives 1 and 7 gives 5. The two ends
// of the 32-bit range hold the clamp to comparisons that cannot wrap around.
TEST(IntegrandChoices, TheClampKeepsEveryNumberWithinTheTable) {
  struct Case {
    std::int32_t number;
    std::int32_t want;
  };
  const Case cases[] = {
      {std::numeric_limits<std::int32_t>::min(), 1},
      {-2, 1},
      {0, 1},
      {1, 1},
      {3, 3},
      {5, 5},
      {7, 5},
      {std::numeric_limits<std::int32_t>::max(), 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.want, ClampChoice(c.number)) << c.number;
    // The row found for a clamped number must carry that same number, which ties a row's place to
    // its own label.
    EXPECT_EQ(c.want, ChoiceOf(ClampChoice(c.number)).number) << c.number;
  }
  // The lookup does not clamp: 0 and 6, one step past either end, throw.
  EXPECT_THROW(ChoiceOf(0), std::invalid_argument);
  EXPECT_THROW(ChoiceOf(6), std::invalid_argument);
}

TEST(IntegrandChoices, NamesAsTheWindowListsThem) {
  struct Case {
    std::int32_t choice;
    // Row 5 alone shows the exponent: -2 gives "x^-2", while the 7 of row 1 leaves no trace.
    std::int32_t exponent;
    const char* entry;
    const char* name;
  };
  const Case cases[] = {
      {1, 7, "[1] Sqrt(4-x*x)", "Sqrt(4-x*x)"},
      {2, 0, "[2] Sen(x)/x", "Sen(x)/x"},
      {3, 0, "[3] Exp(-x^2)", "Exp(-x^2)"},
      {4, 0, "[4] ArcTang(x)/Log(2+x^2)", "ArcTang(x)/Log(2+x^2)"},
      {5, -2, "[5] x^n", "x^-2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.entry, ChoiceListEntry(ChoiceOf(c.choice))) << c.choice;
    EXPECT_EQ(c.name, IntegrandName(c.choice, c.exponent)) << c.choice;
    EXPECT_EQ(c.choice == 5, ChoiceOf(c.choice).takes_exponent) << c.choice;
  }
}

}  // namespace
}  // namespace integrale
