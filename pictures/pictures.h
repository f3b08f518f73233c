// The two pictures of integrale-cli --grafico, as SVG documents, drawn from the library's
// numbers. Every text stays inside the picture and the legend stands below the plot, where it
// covers no data.
#pragma once

#include <string>

#include "analysis/convergence.h"
#include "commands/case_calculation.h"

namespace integrale {

// Beyond this many steps the trapezoids and rectangles would fill the plot: the curve alone.
inline constexpr int kMaxDrawnSteps = 400;

// One calculation: the integrand over [a, b], the closed rule's trapezoids and the open rule's
// rectangles, axes with labels, the three results (or the error) in the legend, and the node at
// which the calculation failed, if it failed at one.
std::string CalculationPicture(const CaseValues& values, const CaseOutcome& outcome);

// A convergence table of the case: each rule's error against N on log-log axes (actual where
// the true value is known, estimated otherwise), with the slopes of order 2 and 4 as guides; an
// error of exactly 0 is marked at the plot's foot, and a divergent integral is named.
std::string ConvergencePicture(const CaseValues& values, const ConvergenceTable& table);

}  // namespace integrale
