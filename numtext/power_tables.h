// The three tables of powers of ten through which ScaleByPowerOfTen reaches any 10^k with
// |k| < 5120 in at most three rounded steps.
#pragma once

#include <array>

#include "base/real.h"

namespace integrale {

// 10^0 … 10^31.
extern const std::array<Real, 32> kSmallPowersOfTen;
// 10^(32·j) for j = 1 … 15, at index j − 1.
extern const std::array<Real, 15> kMiddlePowersOfTen;
// 10^(512·j) for j = 1 … 9, at index j − 1.
extern const std::array<Real, 9> kLargePowersOfTen;

}  // namespace integrale
