// The names an expression may use: the variable, the constants and the functions, with the names
// an Italian student writes and those of the window beside the usual ones
// (engine/expression_operations.h). Case as listed.
#pragma once

#include <optional>
#include <string_view>

#include "base/real.h"
#include "engine/expression_program.h"

namespace integrale {

// The Reals nearest to π and e.
constexpr Real kPi = 0xC.90FDAA22168C235p-2L;
constexpr Real kE = 0xA.DF85458A2BB4A9Bp-2L;

// The value of a constant's name.
std::optional<Real> ConstantNamed(std::string_view name);
// The one-operand step of a function's name ("sen" is kSin, "log" the natural logarithm).
std::optional<Operation> FunctionNamed(std::string_view name);

}  // namespace integrale
