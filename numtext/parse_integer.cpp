#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "numtext/convert_error.h"
#include "numtext/number_text.h"
#include "numtext/text_scan.h"

namespace integrale {

namespace {

// The value of a hexadecimal digit, or −1.
int HexDigitValue(char c) {
  if (IsDecimalDigit(c)) {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

// One or more digits to the end of the text, of a value at most limit. Reading stops as soon as
// the value passes the limit, so that leading zeros are free and a long text costs no more than
// its length.
std::optional<std::uint64_t> ReadDigitsUpTo(std::string_view digits, int base,
                                            std::uint64_t limit) {
  if (digits.empty()) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (const char c : digits) {
    const int d = base == 16 ? HexDigitValue(c) : (IsDecimalDigit(c) ? c - '0' : -1);
    if (d < 0) {
      return std::nullopt;
    }
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    if (value > limit) {
      return std::nullopt;
    }
  }
  return value;
}

// "$" and up to 32 bits of hexadecimal digits: the bits are the result, so that "$80000000" to
// "$FFFFFFFF" are the negative values.
std::optional<std::int32_t> ReadHexadecimal(std::string_view digits) {
  const auto bits = ReadDigitsUpTo(digits, 16, 0xFFFFFFFFu);
  if (!bits) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(*bits));
}

// At most one sign, then decimal digits of a magnitude that fits the 32-bit range.
std::optional<std::int32_t> ReadDecimal(std::string_view rest) {
  const bool negative = !rest.empty() && rest.front() == '-';
  if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
    rest.remove_prefix(1);
  }
  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  const auto magnitude = ReadDigitsUpTo(rest, 10, limit);
  if (!magnitude) {
    return std::nullopt;
  }
  const std::int64_t value = static_cast<std::int64_t>(*magnitude);
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::int32_t ParseIntegerText(std::string_view text) {
  const std::string_view rest = text.substr(SkipSpaces(text, 0));
  const std::optional<std::int32_t> value =
      !rest.empty() && rest.front() == '$' ? ReadHexadecimal(rest.substr(1)) : ReadDecimal(rest);
  if (!value) {
    throw InvalidIntegerText(text);
  }
  return *value;
}

}  // namespace integrale
