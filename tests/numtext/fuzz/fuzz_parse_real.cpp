// ParseRealText on any bytes, with "." or "," as the mark (chosen by the first byte) and a
// caller's control word that may differ from the standard one (the second byte): it returns or
// throws EConvertError, never an arithmetic error; it gives back the caller's control word with
// clear flags; a normal value it reads has a text that reads back to within its 15th digit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "base/real.h"
#include "numtext/number_text.h"
#include "tests/numtext/fuzz/fuzz_check.h"

namespace {

// Precision and rounding settings a caller might have left; all exceptions masked.
constexpr std::uint16_t kCallerControlWords[] = {0x137F, 0x127F, 0x1F7F, 0x177F, 0x107F};

void CheckRoundTrip(integrale::Real value) {
  using namespace integrale;
  if (!std::isnormal(value)) {
    return;
  }
  ResetFloatEnvironment();
  const std::string text = FormatRealText(value);
  fuzz::Require(!text.empty() && text.size() <= 23, "FormatRealText length");
  Real back = 0;
  try {
    back = ParseRealText(text);
  } catch (const EConvertError&) {
    fuzz::Require(false, "a formatted normal value reads back");
  }
  fuzz::Require(std::fabs(back - value) <= std::fabs(value) * 1e-14L, "round trip precision");
  ResetFloatEnvironment();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace integrale;
  if (size < 2) {
    return 0;
  }
  SetLocaleDecimalMark((data[0] & 1) != 0 ? ',' : '.');
  const std::uint16_t caller = kCallerControlWords[data[1] % std::size(kCallerControlWords)];
  const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);

  ResetFloatEnvironment();
  SetX87ControlWord(caller);
  bool accepted = false;
  Real value = 0;
  try {
    value = ParseRealText(text);
    accepted = true;
  } catch (const EConvertError&) {
    // The one error a text may give.
  }
  fuzz::Require(X87ControlWord() == caller, "ParseRealText restores the control word");
  fuzz::Require((X87StatusWord() & 0xFF) == 0, "ParseRealText clears the x87 flags");
  SetX87ControlWord(StandardFloatEnvironment::kX87ControlWord);
  fuzz::RequireStandardFloatEnvironment("ParseRealText clears the SSE flags");
  if (accepted) {
    CheckRoundTrip(value);
  }
  return 0;
}
