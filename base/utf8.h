// UTF-8 in the texts that are bytes: characters read one at a time, and a byte that starts no
// valid character kept as a byte of its own, so that any text can be counted and written back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace integrale {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One character of a text: its code point and its bytes, or one byte that is no UTF-8 (valid
// false, code the byte).
struct Utf8Character {
  char32_t code;
  std::size_t length;
  bool valid;
};

// The character at pos < text.size(): a shortest-form sequence of one to four bytes, no surrogate
// and at most U+10FFFF; any other byte alone, as invalid.
Utf8Character DecodeUtf8At(std::string_view text, std::size_t pos);

// The characters before the byte end, each invalid byte counted as one.
std::size_t CountCharacters(std::string_view text, std::size_t end);

// "\xNN", upper-case hexadecimal digits.
void AppendByteEscape(std::string& out, unsigned char byte);

// The text for a terminal or a line-oriented reader: valid UTF-8 as it stands, but each control
// byte (below 32, and 127) and each byte that is no UTF-8 as "\xNN". A backslash stays as it is.
void AppendEscapedText(std::string& out, std::string_view text);

// "U+00E9": at least four upper-case hexadecimal digits.
std::string CodePointText(char32_t code);

}  // namespace integrale
