// An integrand kernel that notes the abscissa of each checked evaluation, so that an error can be
// traced to the node at which the rules stopped. The rules evaluate checked only on the calling
// thread, and only the checked evaluations throw (the unchecked ones run again checked where they
// left a trace), so an error that passes while `evaluating` is set was raised by the integrand
// at `node`, the very node the calculation reached. (A block of a caller's function may throw
// the caller's own exception, engine/block_integrand.h: that is no error of the calculation.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/arithmetic.h"
#include "base/real.h"
#include "engine/node_sums.h"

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
  // A block kernel's blocks pass through: they are unchecked, so none raises an error to note.
  void Values(const Real* xs, std::size_t n, Real* out) const requires BlockKernel<Kernel> {
    kernel.Values(xs, n, out);
  }
  std::uint64_t Cost() const { return kernel.Cost(); }
};

}  // namespace integrale
