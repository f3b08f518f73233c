// A small writer of SVG pictures: lines, shapes and texts in pixel coordinates, written out as
// one self-contained document that every browser opens.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace integrale {

using Point = std::pair<double, double>;

// A pixel coordinate with two decimals, always with ".": SVG's own number syntax. It is no
// number text of the calculator, so it is not written by FormatRealText, whose mark follows the
// locale; std::to_chars is independent of the C locale.
std::string SvgNumber(double value);

// The text as XML character data: markup characters escaped, and every byte that is not part of
// valid UTF-8 or is a control character replaced by U+FFFD, so that any text keeps the document
// well-formed.
std::string XmlText(std::string_view text);

class SvgPicture {
 public:
  SvgPicture(int width, int height);

  // style is written verbatim as the element's attributes, e.g. R"(stroke="#000")".
  void Line(Point from, Point to, std::string_view style);
  void Polyline(const std::vector<Point>& points, std::string_view style);
  void Polygon(const std::vector<Point>& points, std::string_view style);
  void Rectangle(Point corner, double width, double height, std::string_view style);
  void Circle(Point centre, double radius, std::string_view style);
  // anchor: "start", "middle" or "end".
  void Text(Point at, std::string_view text, std::string_view anchor, std::string_view style);

  // The document's <title> and <desc>, for screen readers: the full texts that the picture
  // itself may shorten.
  void Describe(std::string_view title, std::string_view description);

  std::string Document() const;

 private:
  int width_;
  int height_;
  std::string head_;
  std::string body_;
};

}  // namespace integrale
