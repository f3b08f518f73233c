/*
 * Instantiates the shared kernels in checked mode, so a failing operation throws on the spot.
 */
#include "engine/integrands.h"

#include "engine/integrand_kernels.h"

namespace integrale {

Real IntegrandRoot(Real x) {
  return kernel::Root<CheckedArithmetic>(x);
}

Real IntegrandSinc(Real x) {
  return kernel::Sinc<CheckedArithmetic>(x);
}

Real IntegrandGauss(Real x) {
  return kernel::Gauss<CheckedArithmetic>(x);
}

Real IntegrandAtanLog(Real x) {
  return kernel::AtanLog<CheckedArithmetic>(x);
}

Real RaiseToInteger(std::int32_t n, Real x) {
  // For n = -2 and x = 0.5 the product 0.25 comes first, then 1/0.25 gives 4.
  return kernel::Power<CheckedArithmetic>(n, x);
}

Real IntegrandPower(Real x, std::int32_t n) {
  // The arguments change places here; left unswapped they would still compile, through implicit
  // conversions.
  return RaiseToInteger(n, x);
}

}  // namespace integrale
