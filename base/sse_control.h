// The SSE control and status register (MXCSR), the only place that reads or loads it. Its low
// six bits are the exception flags, the rest the masks and the rounding and denormal settings.
#pragma once

#include <cstdint>

namespace integrale {

inline constexpr std::uint32_t kMxcsrFlags = 0x3F;

inline std::uint32_t Mxcsr() noexcept {
  std::uint32_t mxcsr = 0;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  return mxcsr;
}

// "memory" as a clobber: no floating-point operation moves across the change of setting.
inline void SetMxcsr(std::uint32_t mxcsr) noexcept {
  asm volatile("ldmxcsr %0" : : "m"(mxcsr) : "memory");
}

}  // namespace integrale
