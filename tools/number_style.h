// How the tool writes a number: as the window does (at most 15 significant digits, the decimal
// mark of the system locale), or exactly, for scripts.
#pragma once

#include <string>

#include "base/real.h"

namespace integrale {

enum class NumberStyle { Window, Exact };

// The shortest decimal text that reads back to the same 80-bit value, with "." as the mark
// whatever the locale: "1.4887366795273315", "1e-10", "-0", "inf". std::to_chars finds it.
std::string ExactRealText(Real value);

// FormatRealText or ExactRealText.
std::string RealText(Real value, NumberStyle style);

// An error or an estimate of one: in the window's style to three significant digits, "-6.47E-5",
// the rest being noise; in full in the exact style.
std::string DifferenceText(Real value, NumberStyle style);

}  // namespace integrale
