// The five functions of the window, described once: the number that selects each, its name in
// the window's list, whether it takes the exponent, and the engine's kernel. Whatever goes over
// the choices (the window's Calculate and its list, the tool's help, the pictures, the true
// values, the Python module) asks this table.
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

struct IntegrandChoice {
  std::int32_t number;     // as the window's Edit8 holds it
  std::string_view name;   // as the window's list names it; "x^n" for the fifth
  std::string_view words;  // the name as a screen reader should say it, in the window's Italian
  bool takes_exponent;     // the fifth: the name and the kernel depend on n, and Edit1 shows
  IntegrandKernel (*kernel)(std::int32_t exponent);
};

inline constexpr std::array<IntegrandChoice, 5> kIntegrandChoices = {{
    {1, "Sqrt(4-x*x)", "radice quadrata di 4 meno x al quadrato", false,
     [](std::int32_t) -> IntegrandKernel { return RootKernel{}; }},
    {2, "Sen(x)/x", "seno di x diviso x", false,
     [](std::int32_t) -> IntegrandKernel { return SincKernel{}; }},
    {3, "Exp(-x^2)", "esponenziale di meno x al quadrato", false,
     [](std::int32_t) -> IntegrandKernel { return GaussKernel{}; }},
    {4, "ArcTang(x)/Log(2+x^2)",
     "arcotangente di x diviso logaritmo naturale di 2 più x al quadrato", false,
     [](std::int32_t) -> IntegrandKernel { return AtanLogKernel{}; }},
    {5, "x^n", "x elevato alla n", true,
     [](std::int32_t n) -> IntegrandKernel { return PowerKernel{n}; }},
}};

inline constexpr std::int32_t kFirstChoice = kIntegrandChoices.front().number;
inline constexpr std::int32_t kLastChoice = kIntegrandChoices.back().number;

// The window's clamp of its field's number: below the first choice is the first, above the
// last is the last.
constexpr std::int32_t ClampChoice(std::int32_t number) {
  return number < kFirstChoice ? kFirstChoice : (number > kLastChoice ? kLastChoice : number);
}

// The row of a choice; a number outside the table throws std::invalid_argument: the window
// clamps its field's number before it comes here, a caller of the library must not be
// second-guessed.
const IntegrandChoice& ChoiceOf(std::int32_t number);

// "[1] Sqrt(4-x*x)": a choice as the window's list shows it.
std::string ChoiceListEntry(const IntegrandChoice& choice);

// The name with the exponent put in: "Exp(-x^2)", "x^3", "x^-2".
std::string IntegrandName(std::int32_t choice, std::int32_t exponent);

// The checked integrand at x, throwing EInvalidOp, EZeroDivide or EOverflow as the engine does.
Real IntegrandAt(std::int32_t choice, std::int32_t exponent, Real x);

}  // namespace integrale
