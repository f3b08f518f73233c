#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/rule_nodes.h"
#include "base/errors.h"
#include "numtext/number_text.h"
#include "pictures/pictures.h"
#include "pictures/plot_frame.h"

namespace integrale {

namespace {

constexpr int kCurveSamples = 600;

using Inputs = CaseValues;

// The curve's value at x, or none where the integrand fails. Between the nodes x^n comes from
// std::pow: the engine's product of |n| factors would cost up to 2^31 multiplications at each of
// the curve's points, and its last bits do not show in a picture. The nodes are the engine's.
std::optional<Real> CurveValueAt(const Inputs& in, Real x) {
  if (in.integrand.TakesExponent()) {
    const Real y = std::pow(x, static_cast<Real>(in.integrand.Choice()->exponent));
    return std::isfinite(y) ? std::optional<Real>(y) : std::nullopt;
  }
  try {
    return in.integrand.At(x);
  } catch (const Exception&) {
    return std::nullopt;
  }
}

// A point of the curve, as a node is one.
using Sample = RuleNode;

std::vector<Sample> CurveSamples(const Inputs& in, DataRange x) {
  std::vector<Sample> samples;
  for (int i = 0; i <= kCurveSamples; ++i) {
    const Real at = x.lo + (x.hi - x.lo) * static_cast<Real>(i) / kCurveSamples;
    samples.push_back({at, CurveValueAt(in, at)});
  }
  return samples;
}

bool ShapesDrawn(const Inputs& in) {
  return in.steps >= 1 && in.steps <= kMaxDrawnSteps;
}

// The nodes of the rules as the engine walks them, with its values; none when the shapes are
// not drawn.
RuleNodes NodesOf(const Inputs& in) {
  return ShapesDrawn(in) ? NodesOfRules(in) : RuleNodes{};
}

DataRange ValueRange(const std::vector<std::vector<Sample>>& sets) {
  DataRange range{0, 0};
  for (const auto& samples : sets) {
    for (const Sample& s : samples) {
      if (s.y && std::isfinite(*s.y)) {
        range.lo = std::min(range.lo, *s.y);
        range.hi = std::max(range.hi, *s.y);
      }
    }
  }
  const Real pad = (range.hi - range.lo) * 0.08L;
  return Widened({range.lo - pad, range.hi + pad});
}

constexpr const char* kCurveStyle = R"(stroke="#000000" stroke-width="2")";
constexpr const char* kTrapezoidStyle =
    R"(fill="#4a90d9" fill-opacity="0.25" stroke="#2c6db0" stroke-width="1")";
constexpr const char* kRectangleStyle =
    R"(fill="none" stroke="#e07b00" stroke-width="1.2" stroke-dasharray="5,3")";
constexpr const char* kFailingStyle = R"(fill="#d00000" stroke="#ffffff")";

// The attributes of a shape that stands for data, which the legend's swatch of it is not.
std::string Data(const char* style) {
  return std::string("class=\"dati\" ") + style;
}

void DrawCurve(SvgPicture& picture, const PlotFrame& frame, const std::vector<Sample>& samples) {
  std::vector<Point> run;
  for (const Sample& s : samples) {
    if (s.y && std::isfinite(*s.y)) {
      run.push_back(frame.At(s.x, *s.y));
    } else {
      picture.Polyline(run, Data(kCurveStyle));
      run.clear();
    }
  }
  picture.Polyline(run, Data(kCurveStyle));
}

void DrawTrapezoids(SvgPicture& picture, const PlotFrame& frame, const std::vector<Sample>& nodes) {
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
    const Sample& l = nodes[i];
    const Sample& r = nodes[i + 1];
    if (l.y && r.y) {
      picture.Polygon(
          {frame.At(l.x, 0), frame.At(l.x, *l.y), frame.At(r.x, *r.y), frame.At(r.x, 0)},
          Data(kTrapezoidStyle));
    }
  }
}

void DrawRectangles(SvgPicture& picture, const PlotFrame& frame, const Inputs& in,
                    const std::vector<Sample>& midpoints) {
  const Real half = (in.b - in.a) / static_cast<Real>(in.steps) / 2;
  for (const Sample& m : midpoints) {
    if (m.y) {
      picture.Polygon({frame.At(m.x - half, 0), frame.At(m.x - half, *m.y),
                       frame.At(m.x + half, *m.y), frame.At(m.x + half, 0)},
                      Data(kRectangleStyle));
    }
  }
}

std::vector<LegendLine> Legend(const Inputs& in, const CaseOutcome& outcome) {
  std::vector<LegendLine> lines;
  lines.push_back({"f(x) = " + in.integrand.Name(), Swatch::Line, kCurveStyle});
  const bool drawn = ShapesDrawn(in);
  // The window's own labels and texts.
  if (outcome.Ok()) {
    lines.push_back({"INTEGRALE(Formula chiusa)= " + FormatRealText(*outcome.closed),
                     drawn ? Swatch::Box : Swatch::None, kTrapezoidStyle});
    lines.push_back({"INTEGRALE(Formula aperta)= " + FormatRealText(*outcome.open),
                     drawn ? Swatch::Box : Swatch::None, kRectangleStyle});
    lines.push_back(
        {"Valore interpolato = " + FormatRealText(*outcome.interpolated), Swatch::None, ""});
  } else {
    lines.push_back({"Errore: " + outcome.error->Text(), Swatch::None, ""});
  }
  if (outcome.error && outcome.error->failing_node) {
    lines.push_back({"nodo che fallisce: x = " + FormatRealText(*outcome.error->failing_node),
                     Swatch::Dot, kFailingStyle});
  }
  if (!drawn) {
    lines.push_back({"N = " + FormatIntegerText(in.steps) + ": solo la curva", Swatch::None, ""});
  }
  return lines;
}

}  // namespace

std::string CalculationPicture(const CaseValues& values, const CaseOutcome& outcome) {
  const Inputs& in = values;
  const DataRange x = Widened({std::min(in.a, in.b), std::max(in.a, in.b)});
  const std::vector<Sample> curve = CurveSamples(in, x);
  const RuleNodes nodes = NodesOf(in);
  const DataRange y = ValueRange({curve, nodes.closed, nodes.open});
  const std::vector<Tick> y_ticks = RoundTicks(y);
  const std::vector<LegendLine> legend = Legend(in, outcome);
  const PlotFrame frame(x, y, y_ticks, legend.size());

  SvgPicture picture(PlotFrame::kWidth, frame.Height());
  const std::string limits = " da a = " + FormatRealText(in.a) + " a b = " + FormatRealText(in.b) +
                             ", N = " + FormatIntegerText(in.steps);
  picture.Describe("INTEGRALE: " + in.integrand.Name() + limits, "f(x) = " + in.integrand.Name());
  frame.DrawTitle(picture, "INTEGRALE: ", in.integrand.Name(), limits);
  frame.DrawAxes(picture, WithEnds(RoundTicks(x), x), y_ticks, "x", "f(x)");
  DrawTrapezoids(picture, frame, nodes.closed);
  DrawRectangles(picture, frame, in, nodes.open);
  picture.Line(frame.At(x.lo, 0), frame.At(x.hi, 0), R"(stroke="#606060")");
  DrawCurve(picture, frame, curve);
  if (outcome.error && outcome.error->failing_node) {
    picture.Circle(frame.At(*outcome.error->failing_node, 0), 6, Data(kFailingStyle));
  }
  frame.DrawLegend(picture, legend);
  // The curve met the integrand's failures on purpose: the next calculation starts clean.
  ResetFloatEnvironment();
  return picture.Document();
}

}  // namespace integrale
