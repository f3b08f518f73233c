/*
 * A choice's number is checked by ChoiceOf, turned into a row of a table of function pointers, and
 * answered by that row's closed form or quadrature, with the thread's MPFR caches and the float
 * flags cleared afterwards.
 */
#include "analysis/integrand_choices.h"

#include <array>

#include "analysis/multiprecision.h"
#include "analysis/true_integral.h"
#include "base/arithmetic.h"

namespace integrale {

namespace {

struct TrueValueOfChoice {
  std::int32_t number;
  TrueValue (*of)(std::int32_t exponent, Real a, Real b);
};

constexpr std::array<TrueValueOfChoice, kIntegrandChoices.size()> kTrueValues = {{
    {1, &TrueIntegralOfRoot},
    {2, &TrueIntegralOfSinc},
    {3, &TrueIntegralOfGauss},
    {4, &TrueIntegralOfAtanLog},
    {5, &TrueIntegralOfPower},
}};

// Row for row the engine's choices, so that a choice added there cannot go without its value.
constexpr bool KeyedLikeTheChoices() {
  for (std::size_t i = 0; i < kTrueValues.size(); ++i) {
    if (kTrueValues[i].number != kIntegrandChoices[i].number) {
      return false;
    }
  }
  return true;
}
static_assert(KeyedLikeTheChoices());

}  // namespace

TrueValue TrueIntegral(std::int32_t choice, std::int32_t exponent, Real a, Real b) {
  const IntegrandChoice& row = ChoiceOf(choice);
  // Declared before the computation, so its destructor frees the caches only once the value is a
  // plain Real.
  const mp::ThreadCacheRelease release;
  // ChoiceOf has already thrown for an unknown number, so the index follows from a listed row.
  const TrueValue value =
      kTrueValues[static_cast<std::size_t>(row.number - kFirstChoice)].of(exponent, a, b);
  ClearFloatFlags();
  return value;
}

}  // namespace integrale
