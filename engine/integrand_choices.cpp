#include "engine/integrand_choices.h"

#include <stdexcept>

#include "base/arithmetic.h"
#include "numtext/number_text.h"

namespace integrale {

namespace {

// The table is in the order of the numbers, so that a number finds its row by subtraction.
constexpr bool NumberedInOrder() {
  for (std::size_t i = 0; i < kIntegrandChoices.size(); ++i) {
    if (kIntegrandChoices[i].number != kFirstChoice + static_cast<std::int32_t>(i)) {
      return false;
    }
  }
  return true;
}
static_assert(NumberedInOrder());

}  // namespace

const IntegrandChoice& ChoiceOf(std::int32_t number) {
  if (number < kFirstChoice || number > kLastChoice) {
    throw std::invalid_argument("the function choice is a number from 1 to 5");
  }
  return kIntegrandChoices[static_cast<std::size_t>(number - kFirstChoice)];
}

std::string ChoiceListEntry(const IntegrandChoice& choice) {
  return "[" + FormatIntegerText(choice.number) + "] " + std::string(choice.name);
}

std::string IntegrandName(std::int32_t choice, std::int32_t exponent) {
  const IntegrandChoice& row = ChoiceOf(choice);
  if (!row.takes_exponent) {
    return std::string(row.name);
  }
  // "x^n" with n written out, as an integer text of the window.
  std::string name(row.name.substr(0, row.name.size() - 1));
  return name + FormatIntegerText(exponent);
}

Real IntegrandAt(std::int32_t choice, std::int32_t exponent, Real x) {
  return std::visit([x](const auto& kernel) { return kernel.template At<CheckedArithmetic>(x); },
                    ChoiceOf(choice).kernel(exponent));
}

}  // namespace integrale
