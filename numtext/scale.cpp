#include <cmath>
#include <cstdint>

#include "numtext/number_text.h"
#include "numtext/power_tables.h"

namespace integrale {

namespace {

Real ScaleStep(Real r, bool up, Real power) {
  return up ? r * power : r / power;
}

}  // namespace

// The order small, middle, large keeps the intermediate results as close to x as possible, so
// that no step overflows or underflows before the last one has to.
Real ScaleByPowerOfTen(Real x, std::int32_t k) {
  if (k == 0) {
    return x;
  }
  const bool up = k > 0;
  std::int64_t a = up ? std::int64_t{k} : -std::int64_t{k};
  Real r = x;
  // Beyond the tables' reach (|k| ≥ 5120) the result is not always out of range: 10^4932 (a text
  // of 4933 digits) times 10^−5120 is 10^−188. So take 10^4608 at a time until the rest fits;
  // from any finite x a result of 0 or infinity comes within three such steps, and stays.
  const Real largest = kLargePowersOfTen.back();
  while (a >= 5120) {
    if (r == 0 || !std::isfinite(r)) {
      return r;
    }
    r = ScaleStep(r, up, largest);
    a -= 4608;
  }
  r = ScaleStep(r, up, kSmallPowersOfTen[a % 32]);
  if (const std::int64_t j = (a / 32) % 16; j != 0) {
    r = ScaleStep(r, up, kMiddlePowersOfTen[j - 1]);
  }
  if (const std::int64_t j = a / 512; j != 0) {
    r = ScaleStep(r, up, kLargePowersOfTen[j - 1]);
  }
  return r;
}

}  // namespace integrale
