#include <cstdint>
#include <string>

#include "numtext/decimal_digits.h"
#include "numtext/number_text.h"

namespace integrale {

std::string FormatIntegerText(std::int32_t value) {
  std::string text;
  // The magnitude is taken in 64 bits, where −2147483648 has one.
  std::int64_t magnitude = value;
  if (magnitude < 0) {
    text += '-';
    magnitude = -magnitude;
  }
  AppendDecimalDigits(text, static_cast<std::uint64_t>(magnitude));
  return text;
}

}  // namespace integrale
