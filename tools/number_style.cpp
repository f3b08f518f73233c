#include "tools/number_style.h"

#include <array>
#include <charconv>

#include "numtext/number_text.h"

namespace integrale {

std::string ExactRealText(Real value) {
  // The longest shortest text of a long double, "-1.2345678901234567891e-4951", has 28 bytes.
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string RealText(Real value, NumberStyle style) {
  return style == NumberStyle::Exact ? ExactRealText(value) : FormatRealText(value);
}

}  // namespace integrale
