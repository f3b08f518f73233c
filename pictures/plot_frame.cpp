/*
 * Lays out a plot with its axes, title and legend as SVG, in pixels whose y grows downwards, and
 * estimates text widths from the bytes alone so that labels can be kept apart and inside the
 * picture. A PlotFrame is built from the two data ranges, the y ticks and the number of legend
 * lines; the picture's height and the pixel place of each value then come from it. DrawAxes needs
 * the y ticks, and DrawLegend the number of lines, that the constructor was given, because the
 * left margin and the height were computed from them.
 */
#include "pictures/plot_frame.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "numtext/number_text.h"

namespace integrale {

namespace {

constexpr double kTickLabelGap = 8;    // between a tick and its label
constexpr double kAxisTitleRoom = 30;  // the rotated title of the y axis, left of its labels
constexpr double kEdge = 4;            // kept free at the picture's edges
// Reserved in each legend row, also for Swatch::None, so that the texts start in one column.
constexpr double kSwatchWidth = 24;
constexpr double kOverhang = 8;  // how far a value beyond the axes is drawn past the frame

// DejaVu Sans's advance widths in ems, by class of glyph, each the widest of its class.
double GlyphWidth(unsigned char c) {
  if (c >= '0' && c <= '9') {
    return 0.64;
  }
  if (std::string_view(".,:;'|!ilj ()[]{}\"`").find(static_cast<char>(c)) !=
      std::string_view::npos) {
    return 0.40;
  }
  // Must come before the test for capitals: M and W would otherwise count as 0.78 and be measured
  // too narrow.
  if (std::string_view("mwMW=+^<>~_%&@#").find(static_cast<char>(c)) != std::string_view::npos) {
    return 1.0;
  }
  if (c >= 'A' && c <= 'Z') {
    return 0.78;
  }
  // A byte from 0x80 up is the lead byte of a longer character, as TextWidth passes no
  // continuation bytes.
  return c < 0x80 ? 0.64 : 0.80;
}

}  // namespace

// An estimate in whole pixels, rounded up: "-5" at size 10 is 2 × 0.64 × 10 = 12.8, so 13.
double TextWidth(std::string_view text, double font_size) {
  double ems = 0;
  for (const char c : text) {
    // One glyph for each code point: continuation bytes add nothing.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ems += GlyphWidth(static_cast<unsigned char>(c));
    }
  }
  return std::ceil(ems * font_size);
}

// Width grows in proportion to the size, so one division finds the fit: size 16 needing 800 pixels
// in a width of 600 gives 12. The result never falls below kLeastFontSize, so the text may still
// be too wide; callers pass it on to ShortenedToWidth.
double FittedFontSize(std::string_view text, double font_size, double width) {
  const double needed = TextWidth(text, font_size);
  return needed <= width ? font_size
                         : std::max(kLeastFontSize, std::floor(font_size * width / needed));
}

// Drops characters from the end until the rest and the ellipsis fit: "abcdef" at size 10 needs 39
// pixels, and for a width of 30 becomes "abc…" with 28. The ellipsis alone is the least result,
// even where it is wider than the width or the width is negative.
std::string ShortenedToWidth(std::string_view text, double font_size, double width) {
  if (TextWidth(text, font_size) <= width) {
    return std::string(text);
  }
  const std::string_view ellipsis = "\u2026";
  std::size_t end = text.size();
  // Back one character at a time: a continuation byte never ends the cut.
  while (end > 0) {
    do {
      --end;
    } while (end > 0 && (static_cast<std::uint8_t>(text[end]) & 0xC0) == 0x80);
    std::string cut(text.substr(0, end));
    cut += ellipsis;
    if (TextWidth(cut, font_size) <= width) {
      return cut;
    }
  }
  return std::string(ellipsis);
}

std::vector<Point> MarkerOutline(Swatch shape, Point centre) {
  const auto [x, y] = centre;
  switch (shape) {
    case Swatch::Diamond:
      return {{x, y - 6}, {x + 6, y}, {x, y + 6}, {x - 6, y}};
    case Swatch::Square:
      return {{x - 5, y - 5}, {x + 5, y - 5}, {x + 5, y + 5}, {x - 5, y + 5}};
    // The triangle points down, since y grows downwards; shapes without an outline of their own
    // get it too.
    default:
      return {{x - 6, y - 5}, {x + 6, y - 5}, {x, y + 5}};
  }
}

// Takes the first of 1, 2, 5 and 10 times a power of ten that is at least a sixth of the span. For
// 0 to 10 the sixth is 1.67, the step 2, and the ticks are 0, 2, 4, 6, 8, 10.
std::vector<Tick> RoundTicks(DataRange range) {
  const Real span = range.hi - range.lo;
  const Real raw = span / 6;
  const Real power = std::pow(Real(10), std::floor(std::log10(raw)));
  Real step = power;
  for (const Real factor : {Real(2), Real(5), Real(10)}) {
    if (step >= raw) {
      break;
    }
    step = factor * power;
  }
  std::vector<Tick> ticks;
  // An empty range gives step 0, and a reversed or infinite one a step that is not finite: no
  // ticks.
  if (!std::isfinite(step) || step <= 0) {
    return ticks;
  }
  const Real first = std::ceil(range.lo / step);
  // The limit of 20 ends the loop even if k is so large that adding 1 leaves it unchanged.
  for (Real k = first; k * step <= range.hi && ticks.size() < 20; k += 1) {
    // k·step rounds a little off the round value; 15 digits hide it, and 0 is written "0".
    const Real at = k == 0 ? 0 : k * step;
    ticks.push_back({at, FormatRealText(at)});
  }
  return ticks;
}

// Expects ascending ticks and keeps them so, with the ends first and last, which is where DrawAxes
// looks for them. For 0.3 to 10 the ticks 2, 4, 6, 8, 10 gain 0.3 in front, and 10 stays.
std::vector<Tick> WithEnds(std::vector<Tick> ticks, DataRange range) {
  // A tick within a millionth of the span of an end stands at it: its round label stays.
  const Real near = (range.hi - range.lo) * 1e-6L;
  const auto at_end = [&ticks, near](Real end) {
    return std::any_of(ticks.begin(), ticks.end(),
                       [end, near](const Tick& t) { return std::fabs(t.at - end) <= near; });
  };
  if (!at_end(range.lo)) {
    ticks.insert(ticks.begin(), {range.lo, FormatRealText(range.lo)});
  }
  if (!at_end(range.hi)) {
    ticks.push_back({range.hi, FormatRealText(range.hi)});
  }
  return ticks;
}

// Gives a finite range with lo below hi, so that At can divide by its span. A single value gets
// room on both sides: 5 becomes 4.5 to 5.5, and 0 becomes −1 to 1.
DataRange Widened(DataRange range) {
  if (!std::isfinite(range.lo) || !std::isfinite(range.hi)) {
    return {-1, 1};
  }
  if (range.hi < range.lo) {
    std::swap(range.lo, range.hi);
  }
  if (range.hi - range.lo <= std::fabs(range.lo) * 1e-15L || range.hi - range.lo == 0) {
    const Real pad = range.lo == 0 ? 1 : std::fabs(range.lo) * 0.1L;
    return {range.lo - pad, range.hi + pad};
  }
  return range;
}

PlotFrame::PlotFrame(DataRange x, DataRange y, const std::vector<Tick>& y_ticks,
                     std::size_t legend_lines)
    : x_(Widened(x)), y_(Widened(y)), left_(0), legend_lines_(legend_lines) {
  double widest = 0;
  for (const Tick& tick : y_ticks) {
    widest = std::max(widest, TextWidth(tick.label, kFontSize));
  }
  // A widest label of 50 pixels gives 4 + 30 + 50 + 8 = 92; narrow labels leave the margin at 80.
  left_ = std::max(80.0, kEdge + kAxisTitleRoom + widest + kTickLabelGap);
}

int PlotFrame::Height() const {
  // DrawLegend's box starts 5 below the plot and is 10 higher than its rows, so 5 pixels stay free
  // beneath it.
  return static_cast<int>(kPlotHeight + 10 +
                          kLegendLineHeight * static_cast<double>(legend_lines_) + 10);
}

Point PlotFrame::At(Real x, Real y) const {
  const Real width = Right() - left_;
  const Real height = Bottom() - kTop;
  Real px = left_ + (x - x_.lo) / (x_.hi - x_.lo) * width;
  // Subtracted from the bottom because larger values stand higher.
  Real py = Bottom() - (y - y_.lo) / (y_.hi - y_.lo) * height;
  // Never into the legend's band below, nor beyond the picture.
  px = std::clamp<Real>(std::isfinite(px) ? px : left_, left_ - kOverhang, Right() + kOverhang);
  py = std::clamp<Real>(std::isfinite(py) ? py : kTop, kTop - kOverhang, Bottom() + kOverhang);
  return {static_cast<double>(px), static_cast<double>(py)};
}

void PlotFrame::DrawAxes(SvgPicture& picture, const std::vector<Tick>& x_ticks,
                         const std::vector<Tick>& y_ticks, const std::string& x_label,
                         const std::string& y_label) const {
  const double bottom = Bottom();
  // The label's left and right edge, kept inside the picture.
  const auto span_of = [this](const Tick& tick) {
    const double half = TextWidth(tick.label, kFontSize) / 2;
    const double centre = std::clamp(At(tick.at, y_.lo).first, kEdge + half, kWidth - kEdge - half);
    return std::pair<double, double>{centre - half, centre + half};
  };
  // Both ends are labelled; a label between them only where it keeps a gap of a digit from
  // every label already placed.
  std::vector<std::pair<double, double>> placed;
  const auto place = [&](std::size_t i) {
    const auto [left, right] = span_of(x_ticks[i]);
    for (const auto& [l, r] : placed) {
      if (left < r + kFontSize && l < right + kFontSize) {
        return;
      }
    }
    placed.emplace_back(left, right);
    picture.Text({(left + right) / 2, bottom + 20}, x_ticks[i].label, "middle", "");
  };
  for (const Tick& tick : x_ticks) {
    const double x = At(tick.at, y_.lo).first;
    picture.Line({x, kTop}, {x, bottom}, R"(stroke="#e4e4e4")");
    picture.Line({x, bottom}, {x, bottom + 5}, R"(stroke="#000000")");
  }
  if (!x_ticks.empty()) {
    // The first label meets no other, the last yields only to the first, and those between yield
    // to both. A tick whose label is left out keeps its grid line and mark.
    place(0);
    if (x_ticks.size() > 1) {
      place(x_ticks.size() - 1);
    }
    for (std::size_t i = 1; i + 1 < x_ticks.size(); ++i) {
      place(i);
    }
  }
  for (const Tick& tick : y_ticks) {
    const double y = At(x_.lo, tick.at).second;
    picture.Line({left_, y}, {Right(), y}, R"(stroke="#e4e4e4")");
    picture.Line({left_ - 5, y}, {left_, y}, R"(stroke="#000000")");
    picture.Text({left_ - kTickLabelGap, y + 4}, tick.label, "end", "");
  }
  // Drawn after the grid, so that the frame lies over the pale lines at its edges.
  picture.Rectangle({left_, kTop}, Right() - left_, bottom - kTop,
                    R"(fill="none" stroke="#000000")");
  picture.Text({(left_ + Right()) / 2, kPlotHeight - 18}, x_label, "middle",
               R"(font-style="italic")");
  const double middle = (kTop + bottom) / 2;
  // The rotation is about the text's own anchor, so the title stays centred on the plot's height.
  picture.Text({18, middle}, y_label, "middle",
               "font-style=\"italic\" transform=\"rotate(-90 18 " + SvgNumber(middle) + ")\"");
}

void PlotFrame::DrawLegend(SvgPicture& picture, const std::vector<LegendLine>& lines) const {
  const double x = left_;
  const double y = kPlotHeight + 5;
  const double width = Right() - left_;
  picture.Rectangle({x, y}, width, kLegendLineHeight * static_cast<double>(lines.size()) + 10,
                    R"(class="legenda" fill="#ffffff" stroke="#808080")");
  double row = y + 20;
  const double text_left = x + 10 + kSwatchWidth + 8;
  for (const LegendLine& line : lines) {
    const double middle = row - 4;
    switch (line.swatch) {
      case Swatch::Line:
        picture.Line({x + 10, middle}, {x + 10 + kSwatchWidth, middle}, line.style);
        break;
      case Swatch::Box:
        picture.Rectangle({x + 10, row - 10}, kSwatchWidth, 12, line.style);
        break;
      case Swatch::Dot:
        picture.Circle({x + 10 + kSwatchWidth / 2, middle}, 6, line.style);
        break;
      case Swatch::Triangle:
      case Swatch::Diamond:
      case Swatch::Square:
        picture.Polygon(MarkerOutline(line.swatch, {x + 10 + kSwatchWidth / 2, middle}),
                        line.style);
        break;
      case Swatch::None:
        break;
    }
    const double room = x + width - 10 - text_left;
    // Shrinking comes first; characters are cut only if the text is still too wide at the reduced
    // size.
    const double size = FittedFontSize(line.text, kFontSize, room);
    picture.Text({text_left, row}, ShortenedToWidth(line.text, size, room), "start",
                 size < kFontSize ? "font-size=\"" + SvgNumber(size) + "\"" : std::string());
    row += kLegendLineHeight;
  }
}

void PlotFrame::DrawTitle(SvgPicture& picture, const std::string& head, const std::string& name,
                          const std::string& tail) const {
  // Bold glyphs are about a tenth wider than the widths measured. The name is what gets
  // shortened, so that the limits after it stay in view.
  const double room = (kWidth - 2 * kEdge) / 1.1;
  const double size = FittedFontSize(head + name + tail, 16, room);
  // If head and tail alone exceed the room, the width left is negative and the name becomes just
  // the ellipsis.
  const std::string title =
      head + ShortenedToWidth(name, size, room - TextWidth(head + tail, size)) + tail;
  picture.Text({kWidth / 2.0, 30}, title, "middle",
               "font-size=\"" + SvgNumber(size) + "\" font-weight=\"bold\"");
}

}  // namespace integrale
