/*
 * Reads byte text as UTF-8 without failing on malformed input: DecodeUtf8At judges one position,
 * and the counting and escaping loops advance by the length it returns. That length is 1 even for
 * a bad byte, so both loops always move on and end. No state is kept between calls.
 */
#include "base/utf8.h"

namespace integrale {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0U) == 0x80U;
}

}  // namespace

Utf8Character DecodeUtf8At(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const Utf8Character invalid{lead, 1, false};
  if (lead < 0x80U) {
    return {lead, 1, true};
  }
  std::size_t length = 0;
  char32_t code = 0;
  char32_t least = 0;  // below it the sequence would be an overlong form
  if ((lead & 0xE0U) == 0xC0U) {
    length = 2;
    code = lead & 0x1FU;
    least = 0x80;
  } else if ((lead & 0xF0U) == 0xE0U) {
    length = 3;
    code = lead & 0x0FU;
    least = 0x800;
  } else if ((lead & 0xF8U) == 0xF0U) {
    length = 4;
    code = lead & 0x07U;
    least = 0x10000;
  } else {
    return invalid;
  }
  // With pos below text.size() the subtraction cannot wrap; a sequence cut off by the end makes
  // its lead byte invalid.
  if (text.size() - pos < length) {
    return invalid;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if (!IsContinuation(byte)) {
      return invalid;
    }
    code = (code << 6U) | (byte & 0x3FU);
  }
  // The bytes C0 80 give code 0, below 0x80, so each comes out alone as invalid.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return invalid;
  }
  return {code, length, true};
}

std::size_t CountCharacters(std::string_view text, std::size_t end) {
  std::size_t count = 0;
  // An end inside a character still counts it: a two-byte character with end 1 gives 1.
  for (std::size_t pos = 0; pos < end && pos < text.size(); pos += DecodeUtf8At(text, pos).length) {
    ++count;
  }
  return count;
}

void AppendByteEscape(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHexDigits[byte / 16];
  out += kHexDigits[byte % 16];
}

void AppendEscapedText(std::string& out, std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Character c = DecodeUtf8At(text, pos);
    if (!c.valid || c.code < 0x20 || c.code == 0x7F) {
      AppendByteEscape(out, static_cast<unsigned char>(text[pos]));
    } else {
      out += text.substr(pos, c.length);
    }
    pos += c.length;
  }
}

std::string CodePointText(char32_t code) {
  std::string digits;
  // The size test pads with zeros: 0xE9 yields 9, E, 0, 0, inserted in front each time, hence
  // "00E9".
  for (; code != 0 || digits.size() < 4; code /= 16) {
    digits.insert(digits.begin(), kHexDigits[code % 16]);
  }
  return "U+" + digits;
}

}  // namespace integrale
