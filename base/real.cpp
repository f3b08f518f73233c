#include "base/real.h"

#include "base/sse_control.h"

namespace integrale {

void ResetFloatEnvironment() noexcept {
  // fninit empties the register stack and clears flags and pending exceptions; the control word
  // it loads (037F) is then replaced by ours.
  const std::uint16_t control_word = StandardFloatEnvironment::kX87ControlWord;
  asm volatile("fninit\n\tfldcw %0" : : "m"(control_word) : "memory");
  SetMxcsr(StandardFloatEnvironment::kMxcsr);
}

std::uint16_t X87ControlWord() noexcept {
  std::uint16_t control_word = 0;
  asm volatile("fnstcw %0" : "=m"(control_word));
  return control_word;
}

std::uint16_t X87StatusWord() noexcept {
  std::uint16_t status_word = 0;
  asm volatile("fnstsw %0" : "=m"(status_word));
  return status_word;
}

void SetX87ControlWord(std::uint16_t control_word) noexcept {
  asm volatile("fldcw %0" : : "m"(control_word) : "memory");
}

void ClearFloatFlags() noexcept {
  asm volatile("fnclex" : : : "memory");
  SetMxcsr(Mxcsr() & ~kMxcsrFlags);
}

void ClearRaisedFloatFlags() noexcept {
  if ((X87StatusWord() & 0xFFu) != 0) {  // exception flags, stack fault, summary
    asm volatile("fnclex" : : : "memory");
  }
  const std::uint32_t mxcsr = Mxcsr();
  if ((mxcsr & kMxcsrFlags) != 0) {
    SetMxcsr(mxcsr & ~kMxcsrFlags);
  }
}

bool FloatEnvironmentIsStandard() noexcept {
  // The full tag word is only visible through fnstenv, which also masks all exceptions:
  // reload the control word afterwards as fnstenv leaves it changed.
  struct {
    std::uint32_t control, status, tag, ip, cs, dp, ds;
  } env{};
  asm volatile("fnstenv %0\n\tfldenv %0" : "+m"(env) : : "memory");
  const auto tag_word = static_cast<std::uint16_t>(env.tag);
  const std::uint32_t mxcsr = Mxcsr();
  const bool stack_empty = tag_word == 0xFFFF;
  const bool x87_clear = (env.status & 0xFFu) == 0;  // exception flags, stack fault, summary
  const bool sse_clear = (mxcsr & kMxcsrFlags) == 0;
  return static_cast<std::uint16_t>(env.control) == StandardFloatEnvironment::kX87ControlWord &&
         stack_empty && x87_clear && sse_clear &&
         (mxcsr & ~kMxcsrFlags) == StandardFloatEnvironment::kMxcsr;
}

}  // namespace integrale
