// The byte-level reading shared by the two parsers: texts are bytes, and only the byte 32 is a
// space (a tab or any other white space is an ordinary character).
#pragma once

#include <cstddef>
#include <string_view>

namespace integrale {

inline bool IsDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}

// The index of the first byte at or after pos that is not a space.
inline std::size_t SkipSpaces(std::string_view text, std::size_t pos) {
  while (pos < text.size() && text[pos] == ' ') {
    ++pos;
  }
  return pos;
}

}  // namespace integrale
