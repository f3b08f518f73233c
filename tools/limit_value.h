// -a and -b beside a text that the window does not read as a number: a constant expression, as
// "pi/2" or "sqrt(2)", computed in the integrand's checked 80-bit arithmetic.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/real.h"

namespace integrale {

// None for a text that the window's reading takes (a number text reads exactly as in the window)
// or, with infinity_words, a word of infinity of --adattiva; none too for a text that is no
// expression either, which the window then refuses with its own error. Otherwise the value of
// the constant expression. Throws UsageError, naming the option and the text, for an expression
// in x and for one without a finite value ("1/0", "ln(0)").
std::optional<Real> ConstantLimit(std::string_view option, const std::string& text,
                                  bool infinity_words);

}  // namespace integrale
