// Real, the one floating type of the calculator, and the floating-point environment in which
// every computation runs.
#pragma once

#include <cstdint>
#include <limits>

#if !defined(__x86_64__)
#error "INTEGRALE computes in the x87 80-bit extended format: build it for x86-64."
#endif

namespace integrale {

// IEEE 754 double-extended: sign, 15-bit biased exponent, 64-bit significand with an explicit
// integer bit. Every operation on it rounds once to 64 significand bits.
using Real = long double;

static_assert(std::numeric_limits<Real>::digits == 64,
              "Real must be the x87 extended format with a 64-bit significand");
static_assert(std::numeric_limits<Real>::max_exponent == 16384,
              "Real must be the x87 extended format with a 15-bit exponent");
static_assert(sizeof(Real) == 16, "Real must be the x86-64 long double (80 bits in 16 bytes)");

// The one floating-point setting of the program. The traps it stands for (invalid operation,
// division of a non-zero value by zero, overflow) are obtained by checking each operation's
// result (base/checked.h), never by unmasking the hardware: so every x87 exception stays masked
// here and the unit itself only has to round to 64 bits, to nearest, ties to even.
struct StandardFloatEnvironment {
  // Bits 0-5 masks (all set), bit 6 reserved (reads as 1), bits 8-9 precision control 3 (64-bit
  // significand), bits 10-11 rounding control 0 (to nearest), bit 12 the legacy infinity control.
  static constexpr std::uint16_t kX87ControlWord = 0x137F;
  static constexpr std::uint16_t kPrecisionMask = 0x0300;
  static constexpr std::uint16_t kRoundingMask = 0x0C00;
  // SSE: all exceptions masked, round to nearest, no flush-to-zero or denormals-are-zero, so that
  // the doubles of the window system keep IEEE behaviour too.
  static constexpr std::uint32_t kMxcsr = 0x1F80;
};

// Empties the x87 register stack, clears every exception flag of the x87 unit and of SSE, and
// loads StandardFloatEnvironment. Run at start-up and after every reported error.
void ResetFloatEnvironment() noexcept;

// The x87 control word and status word as they stand, for checks that the environment is clean.
std::uint16_t X87ControlWord() noexcept;
std::uint16_t X87StatusWord() noexcept;
void SetX87ControlWord(std::uint16_t control_word) noexcept;
// Clears the x87 and SSE exception flags, leaving the control settings alone.
void ClearFloatFlags() noexcept;
// The same, but touches each unit only when one of its flags is raised: reading the flags is
// cheap, writing them is not.
void ClearRaisedFloatFlags() noexcept;
// True when the floating-point unit is as ResetFloatEnvironment leaves it: the standard control
// word, an empty register stack and no exception flag raised (x87 or SSE).
bool FloatEnvironmentIsStandard() noexcept;

}  // namespace integrale
