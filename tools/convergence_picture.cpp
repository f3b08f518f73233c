/*
 * Draws how the errors of the three integration rules shrink as the steps grow, and writes a
 * finished picture to a file. ConvergencePicture turns the table's rows into points on two
 * logarithmic axes, where an error falling as a power of N becomes a straight line, derives the
 * frame from all the points, and then draws axes, guides, curves and legend in that order.
 * WritePicture is a separate step that takes the document's text.
 */
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "analysis/integrand_choices.h"
#include "numtext/number_text.h"
#include "tools/output.h"
#include "tools/pictures.h"
#include "tools/plot_frame.h"

namespace integrale {

namespace {

struct Series {
  const char* name;
  const char* colour;
  std::vector<std::pair<Real, Real>> points;  // log10 N, log10 |error|
};

// Leaves out missing, infinite, NaN and zero errors, since log10 of 0 is no drawable height. Steps
// must be positive. For N = 100 an error of -0.001 becomes the point (2, -3).
void AddPoint(Series& series, std::int32_t steps, const std::optional<Real>& error) {
  if (error && std::isfinite(*error) && *error != 0) {
    series.points.emplace_back(std::log10(static_cast<Real>(steps)), std::log10(std::fabs(*error)));
  }
}

// Starts from an inverted range, so the first point sets both ends; if lo is still infinite there
// were no points, and 0 to 1 gives the axes something finite.
DataRange Span(const std::vector<Series>& all, bool vertical) {
  const Real infinity = std::numeric_limits<Real>::infinity();
  DataRange range{infinity, -infinity};
  for (const Series& series : all) {
    for (const auto& [x, y] : series.points) {
      const Real v = vertical ? y : x;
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
  // Keeps the ticks to ten at most: a span of 25 decades gives 25 / 10 + 1 = 3, hence 9 ticks.
  const int every = std::max(1, (hi - lo) / 10 + 1);
  std::vector<Tick> ticks;
  for (int k = lo; k <= hi; ++k) {
    if ((k - lo) % every == 0) {
      ticks.push_back({static_cast<Real>(k), FormatRealText(std::pow(Real(10), k))});
    }
  }
  return ticks;
}

// Goes by rows, not points, so a row whose errors cannot be drawn still gets its tick; beyond 12
// rows every second one is labelled.
std::vector<Tick> StepTicks(const ConvergenceTable& table) {
  std::vector<Tick> ticks;
  const std::size_t every = table.rows.size() > 12 ? 2 : 1;
  for (std::size_t k = 0; k < table.rows.size(); k += every) {
    if (table.rows[k].steps > 0) {
      ticks.push_back({std::log10(static_cast<Real>(table.rows[k].steps)),
                       FormatIntegerText(table.rows[k].steps)});
    }
  }
  return ticks;
}

// The line of slope −order through the point, cut to the frame's error range.
void DrawGuide(SvgPicture& picture, const PlotFrame& frame, std::pair<Real, Real> through,
               Real order, DataRange x, DataRange y, const char* label) {
  const auto [x0, y0] = through;
  // Solves y = y0 - order (x - x0) for the frame's top and bottom. Through (1, -2) with order 2, a
  // bottom of -8.2 is reached at 1 + 6.2 / 2 = 4.1. The order must be positive.
  const Real from = std::max(x.lo, x0 + (y0 - y.hi) / order);
  const Real to = std::min(x.hi, x0 + (y0 - y.lo) / order);
  if (!(from < to)) {
    return;
  }
  const Point end = frame.At(to, y0 - order * (to - x0));
  picture.Line(frame.At(from, y0 - order * (from - x0)), end,
               R"(stroke="#808080" stroke-width="1.2" stroke-dasharray="6,4")");
  picture.Text({end.first - 4, end.second - 6}, label, "end", R"(fill="#606060")");
}

}  // namespace

std::string ConvergencePicture(const CaseInput& /*input*/, const ConvergenceTable& table) {
  // The positions matter: 0, 1 and 2 are closed, open and interpolated, both for the points and
  // for the guides below.
  std::vector<Series> all = {
      {"T chiusa", "#2c6db0", {}}, {"M aperta", "#e07b00", {}}, {"S interpolato", "#2a9d3a", {}}};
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
  // The margin also keeps the width above zero when there is a single N.
  x = {x.lo - 0.1L, x.hi + 0.1L};
  DataRange y = Span(all, true);
  // Rounded outwards to whole decades: logarithms from -7.3 to -1.5 give -8.2 to -0.4, so the
  // ticks -8 and -1 enclose the data.
  y = {std::floor(y.lo) - 0.2L, std::ceil(y.hi) + 0.6L};
  const PlotFrame frame(x, y);

  SvgPicture picture(PlotFrame::kWidth, PlotFrame::kHeight);
  const CaseValues& values = table.values;
  frame.DrawTitle(picture, "Convergenza: " + IntegrandName(values.choice, values.exponent) +
                               " da a = " + FormatRealText(values.a) +
                               " a b = " + FormatRealText(values.b));
  frame.DrawAxes(picture, StepTicks(table), DecadeTicks(y), "N",
                 actual ? "|errore| vero" : "|errore| stimato");
  std::vector<PlotFrame::LegendLine> legend;
  // Each guide starts at its curve's first point, so a departure from the expected order shows as
  // a widening gap.
  if (!all[0].points.empty()) {
    DrawGuide(picture, frame, all[0].points.front(), 2, x, y, "pendenza 2");
  }
  if (!all[2].points.empty()) {
    DrawGuide(picture, frame, all[2].points.front(), 4, x, y, "pendenza 4");
  }
  for (const Series& series : all) {
    const std::string stroke = std::string("stroke=\"") + series.colour + "\"";
    std::vector<Point> line;
    for (const auto& [px, py] : series.points) {
      line.push_back(frame.At(px, py));
      picture.Circle(line.back(), 3.5, "fill=\"" + std::string(series.colour) + "\"");
    }
    picture.Polyline(line, stroke + " stroke-width=\"2\"");
    legend.push_back({std::string(series.name) + (actual ? " (errore vero)" : " (errore stimato)"),
                      stroke + " stroke-width=\"2\"", false});
  }
  legend.push_back({"pendenze 2 e 4 (guida)", R"(stroke="#808080" stroke-dasharray="6,4")", false});
  if (all[0].points.empty() && all[1].points.empty() && all[2].points.empty()) {
    legend.push_back({"nessun errore da disegnare", "", false});
  }
  frame.DrawLegend(picture, legend);
  ResetFloatEnvironment();
  return picture.Document();
}

bool WritePicture(const std::string& path, const std::string& document) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    return false;
  }
  const bool written = WriteAll(fd, document);
  // close may overwrite errno, and the caller should find the write's error.
  const int saved = errno;
  // Closed even after a failed write, to release the descriptor; a failure here counts too, as
  // some write errors surface only at close.
  const bool closed = ::close(fd) == 0;
  if (!written) {
    errno = saved;
  }
  return written && closed;
}

}  // namespace integrale
