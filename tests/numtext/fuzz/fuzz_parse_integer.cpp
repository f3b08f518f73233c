// ParseIntegerText on any bytes: it returns or throws EConvertError, nothing else escapes; what
// it accepts comes back from its own text; the floating-point unit is untouched.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/errors.h"
#include "base/real.h"
#include "numtext/number_text.h"
#include "tests/numtext/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace integrale;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ResetFloatEnvironment();
  try {
    const std::int32_t value = ParseIntegerText(text);
    fuzz::Require(ParseIntegerText(FormatIntegerText(value)) == value, "integer round trip");
  } catch (const EConvertError&) {
    // The one error a text may give.
  }
  fuzz::RequireStandardFloatEnvironment("ParseIntegerText");
  return 0;
}
