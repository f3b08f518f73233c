#include "base/checked.h"

namespace integrale {

void ThrowTrap(Real result) {
  if (std::isnan(result)) {
    throw EInvalidOp();
  }
  throw EOverflow();
}

void ThrowDivisionTrap(Real quotient, Real divisor) {
  // 0/0 is a NaN, hence invalid; only a non-zero value over zero is a division by zero.
  if (!std::isnan(quotient) && divisor == 0) {
    throw EZeroDivide();
  }
  ThrowTrap(quotient);
}

}  // namespace integrale
