// x·10^k for an integer x below 2^64 and |k| ≤ 18, in integer arithmetic: the correctly rounded
// product or quotient, which is what the one rounded step of ScaleByPowerOfTen gives there, as
// 10^k is exact. No floating-point operation runs, so no flag is raised that would have to be
// cleared again.
#pragma once

#include <cstdint>

#include "base/real.h"

namespace integrale {

constexpr int kExactScaleLimit = 18;

// x·10^k (k > 0) or x/10^|k| (k < 0), rounded to nearest, ties to even; x itself for k = 0.
Real ScaleIntegerExactly(std::uint64_t x, int k);

}  // namespace integrale
