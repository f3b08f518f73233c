/*
 * Evaluates or names the function that a choice selects, and retraces a calculation's nodes to
 * find where it failed. FindFailingNode calls ChosenIntegrand at one node after another and stops
 * at the first that throws.
 */
#include "tools/chosen_integrand.h"

#include "base/checked.h"
#include "base/errors.h"
#include "commands/error_box_text.h"
#include "engine/integrands.h"
#include "numtext/number_text.h"

namespace integrale {

Real ChosenIntegrand(std::int32_t choice, std::int32_t exponent, Real x) {
  switch (choice) {
    case 1:
      return IntegrandRoot(x);
    case 2:
      return IntegrandSinc(x);
    case 3:
      return IntegrandGauss(x);
    case 4:
      return IntegrandAtanLog(x);
    default:
      return IntegrandPower(x, exponent);
  }
}

// Any choice outside 1 to 4 is named as the power, as ChosenIntegrand evaluates it; the two
// switches must change together.
std::string ChosenIntegrandName(std::int32_t choice, std::int32_t exponent) {
  switch (choice) {
    case 1:
      return "Sqrt(4-x*x)";
    case 2:
      return "Sen(x)/x";
    case 3:
      return "Exp(-x^2)";
    case 4:
      return "ArcTang(x)/Log(2+x^2)";
    default:
      return "x^" + FormatIntegerText(exponent);
  }
}

std::optional<FailingNode> FindFailingNode(std::int32_t choice, std::int32_t exponent, Real a,
                                           Real b, std::int32_t steps) {
  std::optional<FailingNode> found;
  // The integrand's error is caught here, so the outer catch sees only those of the step and
  // abscissa arithmetic.
  const auto fails = [&](Real node) {
    try {
      static_cast<void>(ChosenIntegrand(choice, exponent, node));
      return false;
    } catch (const Exception& error) {
      found = FailingNode{node, ErrorBoxText(error)};
      return true;
    }
  };
  try {
    const Real h = Div(Sub(b, a), static_cast<Real>(steps));
    if (fails(a) || fails(b)) {
      return found;
    }
    Real node = a;
    for (std::int32_t i = 1; i < steps; ++i) {
      node = Add(node, h);
      if (fails(node)) {
        return found;
      }
    }
    // Starts half a step before a, so that the first addition lands on the first midpoint: a = 0,
    // b = 1 and steps = 4 give h = 0.25 and a start of -0.125, then 0.125, 0.375, 0.625 and 0.875.
    node = Sub(a, Mul(h, 0.5L));
    for (std::int32_t i = 0; i < steps; ++i) {
      node = Add(node, h);
      if (fails(node)) {
        return found;
      }
    }
  } catch (const Exception&) {
    // The step or an abscissa overflowed: the calculation failed at no node.
  }
  return std::nullopt;
}

}  // namespace integrale
