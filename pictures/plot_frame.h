// The frame of a plot: the map from data to pixels, the axes with their ticks, labels and grid,
// and the legend in a band of its own below the plot, where it can cover no data. Data values
// are Reals (on log axes, their logarithms). Every text is laid out by its measured width, so
// that none leaves the picture or runs into another.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/real.h"
#include "pictures/svg_picture.h"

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

// The ticks with the range's two ends among them, labelled as the window writes numbers, where
// no tick stands there already: an axis then says where it starts and where it ends.
std::vector<Tick> WithEnds(std::vector<Tick> ticks, DataRange range);

// A range that is wide enough to draw: an empty or non-finite one is opened around its value.
DataRange Widened(DataRange range);

// How the legend shows what a line of it stands for: the same shape as in the plot.
enum class Swatch { None, Line, Box, Dot, Triangle, Diamond, Square };

struct LegendLine {
  std::string text;
  Swatch swatch = Swatch::None;
  std::string style;  // the swatch's attributes, as the plot draws its shape
};

class PlotFrame {
 public:
  static constexpr int kWidth = 900;
  static constexpr double kFontSize = 13;

  // The left margin fits the widest label of y_ticks; the picture grows downwards by the
  // legend's lines.
  PlotFrame(DataRange x, DataRange y, const std::vector<Tick>& y_ticks, std::size_t legend_lines);

  int Height() const;

  // The pixel of a data point; points outside the frame are clamped a little beyond its edge,
  // so that a very large value still draws as a line leaving the plot, but not over the legend.
  Point At(Real x, Real y) const;

  // The x tick labels are thinned until they stand apart, and moved inwards where they would
  // leave the picture.
  void DrawAxes(SvgPicture& picture, const std::vector<Tick>& x_ticks,
                const std::vector<Tick>& y_ticks, const std::string& x_label,
                const std::string& y_label) const;

  void DrawLegend(SvgPicture& picture, const std::vector<LegendLine>& lines) const;
  // head + name + tail on one line, at a legible size: a name too long for it is shortened
  // with "…".
  void DrawTitle(SvgPicture& picture, const std::string& head, const std::string& name,
                 const std::string& tail) const;

  double Left() const { return left_; }
  double Right() const { return kWidth - kRight; }
  double Top() const { return kTop; }
  double Bottom() const { return kPlotHeight - kBottom; }

 private:
  static constexpr double kPlotHeight = 560;
  static constexpr double kRight = 30;
  static constexpr double kTop = 50;
  static constexpr double kBottom = 60;
  static constexpr double kLegendLineHeight = 20;

  DataRange x_;
  DataRange y_;
  double left_;
  std::size_t legend_lines_;
};

// The width of a text of the picture's sans-serif font in pixels, from the widths of its glyphs
// (DejaVu Sans, the widest of the fonts the document names), rounded up: a layout by it keeps
// the text within the room it is given.
double TextWidth(std::string_view text, double font_size);

// The font size at which the text fits the width, at most the given size and at least the
// legible kLeastFontSize.
inline constexpr double kLeastFontSize = 10;
double FittedFontSize(std::string_view text, double font_size, double width);

// The longest start of the text, cut at a UTF-8 character boundary, that with "…" after it fits
// the width at the font size; the text itself when it fits whole.
std::string ShortenedToWidth(std::string_view text, double font_size, double width);

// The points of a marker's outline, about 12 pixels across, centred on the point.
std::vector<Point> MarkerOutline(Swatch shape, Point centre);

}  // namespace integrale
