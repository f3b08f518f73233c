// The two pictures of --grafico, as SVG documents.
#pragma once

#include <string>

#include "tools/case_answer.h"
#include "tools/convergence_table.h"

namespace integrale {

// Beyond this many steps the trapezoids and rectangles would fill the plot: the curve alone.
inline constexpr int kMaxDrawnSteps = 400;

// One calculation: the integrand over [a, b], the closed rule's trapezoids and the open rule's
// rectangles, axes with labels, the three results in the legend, and the failing node marked
// when an evaluation failed. The answer must have got past its input texts.
std::string CalculationPicture(const CaseInput& input, const CaseAnswer& answer);

// A convergence table: each rule's error against N on log-log axes (actual where the true value
// is known, estimated otherwise), with the slopes of order 2 and 4 as guides.
std::string ConvergencePicture(const CaseInput& input, const ConvergenceTable& table);

// Writes the document to the file; false with errno set when it cannot.
bool WritePicture(const std::string& path, const std::string& document);

}  // namespace integrale
