// An integrand kernel that notes the abscissa of each checked evaluation, so that an error can be
// traced to the node at which the rules stopped. The rules evaluate checked only on the calling
// thread, and only the checked evaluations throw (the unchecked ones run again checked where they
// left a trace), so an error that passes while `evaluating` is set was raised by the integrand
// at `node`, the very node the calculation reached.
#pragma once

#include <cstdint>
#include <type_traits>

#include "base/arithmetic.h"
#include "base/real.h"

namespace integrale {

// Where the evaluator stands: the abscissa of the checked evaluation under way, if any.
struct NodeNote {
  Real node = 0;
  bool evaluating = false;
};

template <class Kernel>
struct NotingKernel {
  Kernel kernel;
  NodeNote* note;

  template <class A>
  Real At(Real x) const {
    if constexpr (std::is_same_v<A, CheckedArithmetic>) {
      note->node = x;
      note->evaluating = true;
      const Real y = kernel.template At<A>(x);
      note->evaluating = false;
      return y;
    } else {
      return kernel.template At<A>(x);
    }
  }
  std::uint64_t Cost() const { return kernel.Cost(); }
};

}  // namespace integrale
