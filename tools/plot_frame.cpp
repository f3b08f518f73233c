/*
 * Maps data ranges onto a fixed pixel area and draws the furniture around it. The constructor
 * widens both ranges, so At can divide by their width; DrawAxes places its ticks through At and so
 * shares one map with whatever else is plotted, while legend and title sit at fixed pixels.
 * RoundTicks sees only the range it is given, and an empty one yields no ticks, so it needs a
 * range that has already been through Widened.
 */
#include "tools/plot_frame.h"

#include <algorithm>
#include <cmath>

#include "numtext/number_text.h"

namespace integrale {

std::vector<Tick> RoundTicks(DataRange range) {
  const Real span = range.hi - range.lo;
  const Real raw = span / 6;
  const Real power = std::pow(Real(10), std::floor(std::log10(raw)));
  // Takes the first of 1, 2, 5 or 10 times the power that reaches a sixth of the span. For [0,
  // 10], raw is about 1.67 and power 1, so step becomes 2 and the ticks run 0, 2, …, 10.
  Real step = power;
  for (const Real factor : {Real(2), Real(5), Real(10)}) {
    if (step >= raw) {
      break;
    }
    step = factor * power;
  }
  std::vector<Tick> ticks;
  // An empty range gives step 0 and a reversed one NaN; both end here without ticks.
  if (!std::isfinite(step) || step <= 0) {
    return ticks;
  }
  const Real first = std::ceil(range.lo / step);
  // The cap of 20 also ends the loop where k is so large that k + 1 rounds back to k.
  for (Real k = first; k * step <= range.hi && ticks.size() < 20; k += 1) {
    // k·step rounds a little off the round value; 15 digits hide it, and 0 is written "0".
    const Real at = k == 0 ? 0 : k * step;
    ticks.push_back({at, FormatRealText(at)});
  }
  return ticks;
}

DataRange Widened(DataRange range) {
  if (!std::isfinite(range.lo) || !std::isfinite(range.hi)) {
    return {-1, 1};
  }
  if (range.hi < range.lo) {
    std::swap(range.lo, range.hi);
  }
  // The width is judged relative to lo, as a narrower range is mostly rounding. [5, 5] opens to
  // [4.5, 5.5] and [0, 0] to [−1, 1].
  if (range.hi - range.lo <= std::fabs(range.lo) * 1e-15L || range.hi - range.lo == 0) {
    const Real pad = range.lo == 0 ? 1 : std::fabs(range.lo) * 0.1L;
    return {range.lo - pad, range.hi + pad};
  }
  return range;
}

PlotFrame::PlotFrame(DataRange x, DataRange y) : x_(Widened(x)), y_(Widened(y)) {}

Point PlotFrame::At(Real x, Real y) const {
  const Real width = kWidth - kLeft - kRight;
  const Real height = kHeight - kTop - kBottom;
  Real px = kLeft + (x - x_.lo) / (x_.hi - x_.lo) * width;
  // SVG's y grows downwards, hence the subtraction: the middle of the y range lands at 560 − 60 −
  // 225 = 275.
  Real py = kHeight - kBottom - (y - y_.lo) / (y_.hi - y_.lo) * height;
  // Finiteness is tested first because clamp would let a NaN through.
  px = std::clamp<Real>(std::isfinite(px) ? px : kLeft, -kWidth, 2 * kWidth);
  py = std::clamp<Real>(std::isfinite(py) ? py : kTop, -kHeight, 2 * kHeight);
  return {static_cast<double>(px), static_cast<double>(py)};
}

void PlotFrame::DrawAxes(SvgPicture& picture, const std::vector<Tick>& x_ticks,
                         const std::vector<Tick>& y_ticks, const std::string& x_label,
                         const std::string& y_label) const {
  const double right = kWidth - kRight;
  const double bottom = kHeight - kBottom;
  // Ticks are drawn as given, so one outside the range lands outside the frame.
  for (const Tick& tick : x_ticks) {
    const double x = At(tick.at, y_.lo).first;
    picture.Line({x, kTop}, {x, bottom}, R"(stroke="#e4e4e4")");
    picture.Line({x, bottom}, {x, bottom + 5}, R"(stroke="#000000")");
    picture.Text({x, bottom + 20}, tick.label, "middle", "");
  }
  for (const Tick& tick : y_ticks) {
    const double y = At(x_.lo, tick.at).second;
    picture.Line({kLeft, y}, {right, y}, R"(stroke="#e4e4e4")");
    picture.Line({kLeft - 5, y}, {kLeft, y}, R"(stroke="#000000")");
    picture.Text({kLeft - 8, y + 4}, tick.label, "end", "");
  }
  picture.Rectangle({kLeft, kTop}, right - kLeft, bottom - kTop, R"(fill="none" stroke="#000000")");
  picture.Text({(kLeft + right) / 2, kHeight - 18}, x_label, "middle", R"(font-style="italic")");
  const double middle = (kTop + bottom) / 2;
  // The rotation turns about the text's own anchor, so the label stays in place.
  picture.Text({18, middle}, y_label, "middle",
               "font-style=\"italic\" transform=\"rotate(-90 18 " + SvgNumber(middle) + ")\"");
}

void PlotFrame::DrawLegend(SvgPicture& picture, const std::vector<LegendLine>& lines) const {
  const double line_height = 20;
  const double width = 430;
  const double x = kWidth - kRight - width - 10;
  const double y = kTop + 10;
  picture.Rectangle({x, y}, width, line_height * static_cast<double>(lines.size()) + 10,
                    R"(fill="#ffffff" fill-opacity="0.9" stroke="#808080")");
  double row = y + 20;
  for (const LegendLine& line : lines) {
    if (!line.sample_style.empty()) {
      if (line.filled) {
        picture.Rectangle({x + 10, row - 10}, 24, 12, line.sample_style);
      } else {
        picture.Line({x + 10, row - 4}, {x + 34, row - 4}, line.sample_style);
      }
    }
    // The text starts at the same x with or without a sample, which keeps the lines aligned.
    picture.Text({x + 42, row}, line.text, "start", "");
    row += line_height;
  }
}

void PlotFrame::DrawTitle(SvgPicture& picture, const std::string& title) const {
  picture.Text({kWidth / 2.0, 30}, title, "middle", R"(font-size="16" font-weight="bold")");
}

}  // namespace integrale
