// Seeded pseudo-random Reals for the reference tests: uniform ones, ones of a chosen binade, and
// neighbours of a value a few ulps away. The counts of the tests shrink in the sanitizer build,
// whose arithmetic runs several times slower.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

namespace integrale::reference {

#if defined(INTEGRALE_REFERENCE_SHORT)
constexpr int kShorten = 10;
#else
constexpr int kShorten = 1;
#endif

// n cases in the full build, n/10 under the sanitizers.
constexpr int Cases(int n) {
  return n / kShorten;
}

class RandomReals {
 public:
  explicit RandomReals(std::uint64_t seed) : engine_(seed) {}

  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
  bool OneIn(int n) { return Int(1, n) == 1; }
  long double Signed(long double x) { return OneIn(2) ? -x : x; }

  // In [lo, hi), with all 64 bits of the fraction random.
  long double Uniform(long double lo, long double hi) {
    const long double fraction = std::ldexp(static_cast<long double>(engine_()), -64);
    return lo + (hi - lo) * fraction;
  }

  // In [2^e, 2^(e+1)) for a normal binade; below 2^−16382 the nearest subnormal of such a value.
  long double WithExponent(int e) {
    const std::uint64_t significand = engine_() | (std::uint64_t{1} << 63);
    return std::ldexp(static_cast<long double>(significand), e - 63);
  }

  // Of either sign, its binade uniform in [lo, hi].
  long double AnyMagnitude(int lo, int hi) { return Signed(WithExponent(Int(lo, hi))); }

  // x moved by k ulps, towards +∞ for k > 0.
  static long double Step(long double x, int k) {
    const long double towards = k > 0 ? HUGE_VALL : -HUGE_VALL;
    for (int i = 0; i < (k > 0 ? k : -k); ++i) {
      x = std::nextafter(x, towards);
    }
    return x;
  }

  // x moved by up to `ulps` ulps either way.
  long double Near(long double x, int ulps) { return Step(x, Int(-ulps, ulps)); }

  std::mt19937_64& Engine() { return engine_; }

 private:
  std::mt19937_64 engine_;
};

}  // namespace integrale::reference
