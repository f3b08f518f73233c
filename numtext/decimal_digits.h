// The decimal digits of an unsigned integer, shared by the integer and the real formatting.
#pragma once

#include <cstdint>
#include <string>

namespace integrale {

// Appends the digits of value without leading zeros ("0" for zero).
inline void AppendDecimalDigits(std::string& text, std::uint64_t value) {
  char digits[20];  // 2^64 − 1 has 20 digits
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) {
    text += digits[--count];
  }
}

}  // namespace integrale
