// The bit-level view of Real: the only place that looks at its representation.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/real.h"

namespace integrale {

struct RealBits {
  std::uint64_t significand;    // explicit integer bit in bit 63
  std::uint16_t sign_exponent;  // sign in bit 15, biased exponent (bias 16383) in bits 0-14

  static constexpr int kExponentBias = 16383;

  static RealBits Of(Real x) noexcept {
    unsigned char bytes[sizeof(Real)] = {};
    std::memcpy(bytes, &x, sizeof(Real));
    RealBits bits{};
    std::memcpy(&bits.significand, bytes, 8);
    std::memcpy(&bits.sign_exponent, bytes + 8, 2);
    return bits;
  }

  Real ToReal() const noexcept {
    unsigned char bytes[sizeof(Real)] = {};
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &sign_exponent, 2);
    Real x = 0;
    std::memcpy(&x, bytes, sizeof(Real));
    return x;
  }

  bool operator==(const RealBits&) const = default;
  bool Negative() const noexcept { return (sign_exponent & 0x8000u) != 0; }
  int BiasedExponent() const noexcept { return sign_exponent & 0x7FFF; }
};

inline Real RealFromBits(std::uint16_t sign_exponent, std::uint64_t significand) noexcept {
  return RealBits{significand, sign_exponent}.ToReal();
}

}  // namespace integrale
