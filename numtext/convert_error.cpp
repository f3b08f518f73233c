#include "numtext/convert_error.h"

#include <cstddef>
#include <string>
#include <utility>

namespace integrale {

namespace {

// The message is formatted into a buffer of 4096 characters; a text that does not fit gives
// this message instead.
constexpr std::size_t kMessageLimit = 4096;
constexpr std::string_view kOverLong = "Format result longer than 4096 characters";

// The length is checked before anything is copied, so that a text of millions of bytes costs
// no more than a short one.
EConvertError QuotedTextError(std::string_view text, std::string_view tail) {
  const std::size_t quotes = 2;
  if (text.size() > kMessageLimit - quotes - tail.size()) {
    return EConvertError(std::string(kOverLong));
  }
  std::string message;
  message.reserve(quotes + text.size() + tail.size());
  message += '\'';
  message += text;
  message += '\'';
  message += tail;
  return EConvertError(std::move(message));
}

}  // namespace

EConvertError InvalidIntegerText(std::string_view text) {
  return QuotedTextError(text, " is not a valid integer value");
}

EConvertError InvalidRealText(std::string_view text) {
  return QuotedTextError(text, " is not a valid floating point value");
}

}  // namespace integrale
