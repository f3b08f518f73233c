// The product of the integer-power routine: x multiplied |n| times into r = 1, left to right, each
// product rounded, with the work done only where it can change the result.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/real.h"

namespace integrale {

// The rounded product of m factors x for a finite x, bit for bit that of the plain loop
// r = r·x, m times; an infinity instead when one of the products overflows (the loop's error).
// Shortcuts that change nothing: x = ±0 or ±1; |x| a power of two, where only the exponent
// moves; and a product that stops changing in magnitude (zero, or a fixed point of the rounding),
// which is looked for every 64 factors. Any other x takes the whole chain of m products.
Real PowerProduct(std::uint32_t m, Real x);

// out[i] = PowerProduct(m, xs[i]) for each of the count factors, bit for bit, with the same
// floating-point flags raised. The whole chains of several factors run interleaved: the x87
// multiplier starts a product every cycle but gives it only some cycles later, so one chain
// alone waits on itself at each factor. out may be xs.
void PowerProducts(std::uint32_t m, const Real* xs, std::size_t count, Real* out);

// The plain loop of |n| checked products and 1/r for n < 0, kept as the reference of
// RaiseToInteger for its tests and benchmarks.
Real RaiseToIntegerByLoop(std::int32_t n, Real x);

// |n| as an unsigned count, so that −2147483648 gives 2147483648 factors.
inline std::uint32_t FactorCount(std::int32_t n) {
  return n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
}

}  // namespace integrale
