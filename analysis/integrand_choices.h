// The five functions of the window, described once: the number that selects each, its name in
// the window's list, the engine's kernel and its true integral. Whatever goes over the choices
// (the rules, the pictures, the true values, the names) asks this table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "base/real.h"
#include "engine/integrand_kernels.h"

namespace integrale {

// The engine's kernels, one alternative per choice; the exponent lives in PowerKernel.
using IntegrandKernel =
    std::variant<RootKernel, SincKernel, GaussKernel, AtanLogKernel, PowerKernel>;

enum class TrueValueKind {
  Value,      // value holds the integral, rounded to Real within 2 ulps
  None,       // the integrand is not real on all of [a, b] (the root outside [−2, 2])
  Divergent,  // x^n with n ≤ −1 over an interval that holds 0
  OutOfRange  // the integral is beyond the range of Real
};

struct TrueValue {
  TrueValueKind kind = TrueValueKind::None;
  Real value = 0;
};

struct IntegrandChoice {
  std::int32_t number;    // 1 to 5, as the window's Edit8 holds it
  std::string_view name;  // as the window's list names it; "x^n" for the fifth
  bool takes_exponent;    // the fifth: the name and the kernel depend on n
  IntegrandKernel (*kernel)(std::int32_t exponent);
  TrueValue (*true_value)(std::int32_t exponent, Real a, Real b);
};

extern const std::array<IntegrandChoice, 5> kIntegrandChoices;

// The row of choice 1 to 5; any other number throws std::invalid_argument: the window clamps its
// field's number before it comes here, a caller of the library must not be second-guessed.
const IntegrandChoice& ChoiceOf(std::int32_t number);

// The name with the exponent put in: "Exp(-x^2)", "x^3", "x^-2".
std::string IntegrandName(std::int32_t choice, std::int32_t exponent);

// The checked integrand at x, throwing EInvalidOp, EZeroDivide or EOverflow as the engine does.
Real IntegrandAt(std::int32_t choice, std::int32_t exponent, Real x);

// The integral of the function over [a, b] (b < a gives its negative), within 2 ulps of the
// 64-bit significand wherever it exists: evaluated in higher precision (MPFR) until the
// cancellation of the closed form no longer shows, by quadrature for atan(x)/ln(2 + x²).
// Leaves the floating-point flags clear.
TrueValue TrueIntegral(std::int32_t choice, std::int32_t exponent, Real a, Real b);

}  // namespace integrale
