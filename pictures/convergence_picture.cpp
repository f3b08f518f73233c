#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "analysis/integrand_choices.h"
#include "analysis/table_columns.h"
#include "numtext/number_text.h"
#include "pictures/pictures.h"
#include "pictures/plot_frame.h"

namespace integrale {

namespace {

// One point of a rule's error: log10 N, and log10 |error| unless the error is exactly 0, which
// has no logarithm and is marked at the foot of the plot instead.
struct ErrorPoint {
  Real x;
  Real y;
  bool zero;
};

// An exact zero of each rule has its own shape and a small offset, so that zeros of two rules
// at the same N stay visible side by side.
struct Series {
  const char* name;
  const char* colour;
  Swatch zero_shape;
  double zero_offset;
  std::vector<ErrorPoint> points;
};

void AddPoint(Series& series, std::int32_t steps, const std::optional<Real>& error) {
  if (!error || !std::isfinite(*error)) {
    return;
  }
  const Real x = std::log10(static_cast<Real>(steps));
  series.points.push_back({x, *error == 0 ? 0 : std::log10(std::fabs(*error)), *error == 0});
}

DataRange Span(const std::vector<Series>& all, bool vertical) {
  const Real infinity = std::numeric_limits<Real>::infinity();
  DataRange range{infinity, -infinity};
  for (const Series& series : all) {
    for (const ErrorPoint& p : series.points) {
      if (vertical && p.zero) {
        continue;
      }
      const Real v = vertical ? p.y : p.x;
      range.lo = std::min(range.lo, v);
      range.hi = std::max(range.hi, v);
    }
  }
  if (!std::isfinite(range.lo)) {
    return {0, 1};
  }
  return range;
}

// The decades within the error axis, fewer when there are many.
std::vector<Tick> DecadeTicks(DataRange y) {
  const int lo = static_cast<int>(std::ceil(y.lo));
  const int hi = static_cast<int>(std::floor(y.hi));
  const int every = std::max(1, (hi - lo) / 10 + 1);
  std::vector<Tick> ticks;
  for (int k = lo; k <= hi; ++k) {
    if ((k - lo) % every == 0) {
      ticks.push_back({static_cast<Real>(k), FormatRealText(std::pow(Real(10), k))});
    }
  }
  return ticks;
}

std::vector<Tick> StepTicks(const ConvergenceTable& table) {
  std::vector<Tick> ticks;
  for (const ConvergenceRow& row : table.rows) {
    if (row.steps > 0) {
      ticks.push_back({std::log10(static_cast<Real>(row.steps)), FormatIntegerText(row.steps)});
    }
  }
  return ticks;
}

// A text's box in pixels, for keeping labels apart.
struct Box {
  double left;
  double top;
  double right;
  double bottom;
  bool Overlaps(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

// The line of slope −order through the point, cut to the frame's error range, with its label at
// its lower end; a label that would overlap one before it moves up a line at a time.
void DrawGuide(SvgPicture& picture, const PlotFrame& frame, const ErrorPoint& through, Real order,
               DataRange x, DataRange y, const char* label, std::vector<Box>& taken) {
  const Real from = std::max(x.lo, through.x + (through.y - y.hi) / order);
  const Real to = std::min(x.hi, through.x + (through.y - y.lo) / order);
  if (!(from < to)) {
    return;
  }
  const Point end = frame.At(to, through.y - order * (to - through.x));
  picture.Line(frame.At(from, through.y - order * (from - through.x)), end,
               R"(stroke="#808080" stroke-width="1.2" stroke-dasharray="6,4")");
  const double width = TextWidth(label, PlotFrame::kFontSize);
  const double right = std::min(end.first - 4, frame.Right() - 4);
  Box box{right - width, end.second - 6 - PlotFrame::kFontSize, right, end.second - 6};
  for (int tries = 0; tries < 20 && std::any_of(taken.begin(), taken.end(),
                                                [&box](const Box& b) { return b.Overlaps(box); });
       ++tries) {
    box.top -= PlotFrame::kFontSize + 4;
    box.bottom -= PlotFrame::kFontSize + 4;
  }
  box.bottom = std::max(box.bottom, frame.Top() + PlotFrame::kFontSize + 2);
  box.top = box.bottom - PlotFrame::kFontSize;
  taken.push_back(box);
  picture.Text({box.right, box.bottom}, label, "end", R"(class="guida" fill="#606060")");
}

// The marks of one rule: a dot for each error, a triangle on the plot's foot for an error of
// exactly 0, and lines between neighbouring dots; a zero breaks the line.
void DrawSeries(SvgPicture& picture, const PlotFrame& frame, const Series& series) {
  const std::string colour = series.colour;
  std::vector<Point> run;
  for (const ErrorPoint& p : series.points) {
    if (p.zero) {
      picture.Polyline(run, "class=\"dati\" stroke=\"" + colour + "\" stroke-width=\"2\"");
      run.clear();
      const double px = frame.At(p.x, 0).first + series.zero_offset;
      picture.Polygon(MarkerOutline(series.zero_shape, {px, frame.Bottom() - 8}),
                      "class=\"dati zero\" fill=\"" + colour + "\"");
      continue;
    }
    run.push_back(frame.At(p.x, p.y));
    picture.Circle(run.back(), 3.5, "class=\"dati\" fill=\"" + colour + "\"");
  }
  picture.Polyline(run, "class=\"dati\" stroke=\"" + colour + "\" stroke-width=\"2\"");
}

}  // namespace

std::string ConvergencePicture(const CaseValues& values, const ConvergenceTable& table) {
  std::vector<Series> all = {{"T chiusa", "#2c6db0", Swatch::Triangle, -7, {}},
                             {"M aperta", "#e07b00", Swatch::Diamond, 0, {}},
                             {"S interpolato", "#2a9d3a", Swatch::Square, 7, {}}};
  bool actual = false;
  for (std::size_t k = 0; k < table.rows.size(); ++k) {
    const std::int32_t steps = table.rows[k].steps;
    if (steps <= 0) {
      continue;
    }
    const RuleErrors errors = ErrorsOfRow(table, k);
    actual = actual || errors.actual;
    AddPoint(all[0], steps, errors.closed);
    AddPoint(all[1], steps, errors.open);
    AddPoint(all[2], steps, errors.interpolated);
  }
  DataRange x = Span(all, false);
  x = {x.lo - 0.1L, x.hi + 0.1L};
  DataRange y = Span(all, true);
  // Room below the lowest error for the marks of exact zeros.
  y = {std::floor(y.lo) - 0.6L, std::ceil(y.hi) + 0.3L};

  std::vector<LegendLine> legend;
  for (const Series& series : all) {
    const std::string stroke = std::string("stroke=\"") + series.colour + "\" stroke-width=\"2\"";
    legend.push_back({std::string(series.name) + (actual ? " (errore vero)" : " (errore stimato)"),
                      Swatch::Line, stroke});
  }
  legend.push_back(
      {"pendenze 2 e 4 (guida)", Swatch::Line, R"(stroke="#808080" stroke-dasharray="6,4")"});
  for (const Series& series : all) {
    if (std::any_of(series.points.begin(), series.points.end(),
                    [](const ErrorPoint& p) { return p.zero; })) {
      legend.push_back({std::string(series.name) + ": errore esattamente 0 (sul bordo inferiore)",
                        series.zero_shape, std::string("fill=\"") + series.colour + "\""});
    }
  }
  if (table.true_value.kind == TrueValueKind::Divergent) {
    legend.push_back({"l'integrale diverge: nessun valore esatto, le stime non misurano un errore",
                      Swatch::None, ""});
  }
  if (std::all_of(all.begin(), all.end(), [](const Series& s) { return s.points.empty(); })) {
    legend.push_back({"nessun errore da disegnare", Swatch::None, ""});
  }

  const std::vector<Tick> y_ticks = DecadeTicks(y);
  const PlotFrame frame(x, y, y_ticks, legend.size());
  SvgPicture picture(PlotFrame::kWidth, frame.Height());
  const std::string limits =
      " da a = " + FormatRealText(values.a) + " a b = " + FormatRealText(values.b) +
      (table.true_value.kind == TrueValueKind::Divergent
           ? " (" + std::string(TrueValueWord(TrueValueKind::Divergent)) + ")"
           : "");
  picture.Describe("Convergenza: " + values.integrand.Name() + limits,
                   "f(x) = " + values.integrand.Name());
  frame.DrawTitle(picture, "Convergenza: ", values.integrand.Name(), limits);
  frame.DrawAxes(picture, StepTicks(table), y_ticks, "N",
                 actual ? "|errore| vero" : "|errore| stimato");
  std::vector<Box> labels;
  const auto first_nonzero = [](const Series& s) {
    return std::find_if(s.points.begin(), s.points.end(),
                        [](const ErrorPoint& p) { return !p.zero; });
  };
  if (const auto p = first_nonzero(all[0]); p != all[0].points.end()) {
    DrawGuide(picture, frame, *p, 2, x, y, "pendenza 2", labels);
  }
  if (const auto p = first_nonzero(all[2]); p != all[2].points.end()) {
    DrawGuide(picture, frame, *p, 4, x, y, "pendenza 4", labels);
  }
  for (const Series& series : all) {
    DrawSeries(picture, frame, series);
  }
  frame.DrawLegend(picture, legend);
  ResetFloatEnvironment();
  return picture.Document();
}

}  // namespace integrale
