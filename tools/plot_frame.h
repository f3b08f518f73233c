// The frame of a plot: the map from data to pixels, the axes with their ticks, labels and grid,
// and the legend box. Data values are Reals (on log axes, their logarithms).
#pragma once

#include <string>
#include <vector>

#include "base/real.h"
#include "tools/svg_picture.h"

namespace integrale {

struct DataRange {
  Real lo = 0;
  Real hi = 1;
};

struct Tick {
  Real at = 0;
  std::string label;
};

// About five to ten round values (1, 2 or 5 times a power of ten) across the range, labelled
// by FormatRealText as the window writes numbers.
std::vector<Tick> RoundTicks(DataRange range);

// A range that is wide enough to draw: an empty or non-finite one is opened around its value.
DataRange Widened(DataRange range);

class PlotFrame {
 public:
  static constexpr int kWidth = 900;
  static constexpr int kHeight = 560;

  PlotFrame(DataRange x, DataRange y);

  // The pixel of a data point; points outside the frame are clamped a little beyond its edge,
  // so that a very large value still draws as a line leaving the plot.
  Point At(Real x, Real y) const;

  void DrawAxes(SvgPicture& picture, const std::vector<Tick>& x_ticks,
                const std::vector<Tick>& y_ticks, const std::string& x_label,
                const std::string& y_label) const;

  // The legend's lines at the top right, each with a sample of its style ("" for none).
  struct LegendLine {
    std::string text;
    std::string sample_style;
    bool filled = false;
  };
  void DrawLegend(SvgPicture& picture, const std::vector<LegendLine>& lines) const;
  void DrawTitle(SvgPicture& picture, const std::string& title) const;

  double Left() const { return kLeft; }
  double Bottom() const { return kHeight - kBottom; }

 private:
  static constexpr double kLeft = 80;
  static constexpr double kRight = 30;
  static constexpr double kTop = 50;
  static constexpr double kBottom = 60;

  DataRange x_;
  DataRange y_;
};

}  // namespace integrale
