#include "analysis/integrand_choices.h"

#include <stdexcept>

#include "analysis/true_integral.h"
#include "base/arithmetic.h"
#include "numtext/number_text.h"

namespace integrale {

const std::array<IntegrandChoice, 5> kIntegrandChoices = {{
    {1, "Sqrt(4-x*x)", false, [](std::int32_t) -> IntegrandKernel { return RootKernel{}; },
     &TrueIntegralOfRoot},
    {2, "Sen(x)/x", false, [](std::int32_t) -> IntegrandKernel { return SincKernel{}; },
     &TrueIntegralOfSinc},
    {3, "Exp(-x^2)", false, [](std::int32_t) -> IntegrandKernel { return GaussKernel{}; },
     &TrueIntegralOfGauss},
    {4, "ArcTang(x)/Log(2+x^2)", false,
     [](std::int32_t) -> IntegrandKernel { return AtanLogKernel{}; }, &TrueIntegralOfAtanLog},
    {5, "x^n", true, [](std::int32_t n) -> IntegrandKernel { return PowerKernel{n}; },
     &TrueIntegralOfPower},
}};

const IntegrandChoice& ChoiceOf(std::int32_t number) {
  if (number < 1 || number > static_cast<std::int32_t>(kIntegrandChoices.size())) {
    throw std::invalid_argument("the function choice is a number from 1 to 5");
  }
  return kIntegrandChoices[static_cast<std::size_t>(number - 1)];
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

TrueValue TrueIntegral(std::int32_t choice, std::int32_t exponent, Real a, Real b) {
  const TrueValue value = ChoiceOf(choice).true_value(exponent, a, b);
  ClearFloatFlags();
  return value;
}

}  // namespace integrale
