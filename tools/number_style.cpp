#include "tools/number_style.h"

#include <array>
#include <charconv>
#include <cmath>

#include "numtext/number_text.h"

namespace integrale {

namespace {

// x to the given number of significant digits, so that an error shows as "-6.13E-5" and not
// with fifteen digits of which twelve are noise.
Real RoundSignificant(Real x, int digits) {
  if (x == 0 || !std::isfinite(x)) {
    return x;
  }
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(x))));
  const int shift = digits - 1 - exponent;
  if (shift > 4900 || shift < -4900) {
    return x;
  }
  const Real scale = std::pow(Real(10), static_cast<Real>(shift));
  return std::round(x * scale) / scale;
}

}  // namespace

std::string ExactRealText(Real value) {
  // The longest shortest text of a long double, "-1.2345678901234567891e-4951", has 28 bytes.
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string RealText(Real value, NumberStyle style) {
  return style == NumberStyle::Exact ? ExactRealText(value) : FormatRealText(value);
}

std::string DifferenceText(Real value, NumberStyle style) {
  return style == NumberStyle::Exact ? ExactRealText(value)
                                     : FormatRealText(RoundSignificant(value, 3));
}

}  // namespace integrale
