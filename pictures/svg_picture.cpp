/*
 * Gathers a picture as SVG text: each drawing call appends an element to body_, so later shapes
 * are painted over earlier ones. Numbers pass through SvgNumber and texts through XmlText on their
 * way in, while style and anchor are appended unescaped. Describe fills head_ separately, so its
 * place among the drawing calls does not matter, and Document() joins both parts without changing
 * them.
 */
#include "pictures/svg_picture.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace integrale {

namespace {

// The length of the UTF-8 sequence that starts text[i], or 0 when it is not valid there.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto byte = [&text](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t lead = byte(i);
  std::size_t length = 0;
  // The smallest code point that needs this length. It rejects overlong forms: E0 80 AF decodes to
  // 0x2F, below 0x800, so the result is 0.
  std::uint32_t least = 0;
  if (lead < 0x80) {
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    least = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, which reads the following bytes without a check of its own.
  if (i + length > text.size()) {
    return 0;
  }
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For "…", E2
  // 80 A6, code goes from 0x2 to 0x80 to 0x2026.
  std::uint32_t code = lead & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      return 0;
    }
    code = (code << 6) | (byte(i + k) & 0x3Fu);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code >= least && code <= 0x10FFFF && !surrogate ? length : 0;
}

std::string Points(const std::vector<Point>& points) {
  std::string out;
  for (const Point& p : points) {
    if (!out.empty()) {
      out += ' ';
    }
    out += SvgNumber(p.first) + "," + SvgNumber(p.second);
  }
  return out;
}

}  // namespace

std::string SvgNumber(double value) {
  // std::to_chars would write "inf" or "nan" here, which SVG does not accept as a coordinate.
  if (!std::isfinite(value)) {
    value = 0;
  }
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, 2);
  return std::string(buffer.data(), result.ptr);
}

std::string XmlText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const std::size_t length = Utf8Length(text, i);
    // Of the control characters below 0x20 only the tab is kept; a line break is replaced too.
    if (length == 0 || (length == 1 && static_cast<std::uint8_t>(c) < 0x20 && c != '\t') ||
        c == 0x7F) {
      out += "\xEF\xBF\xBD";
      // After an invalid byte decoding resumes at the very next one, so a text cut off after E2 80
      // ends in two replacement characters.
      i += length == 0 ? 1 : length;
      continue;
    }
    // The lead byte of a longer sequence is at least 0xC2 and matches no case, so default copies
    // the sequence whole.
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.append(text.substr(i, length));
    }
    i += length;
  }
  return out;
}

SvgPicture::SvgPicture(int width, int height) : width_(width), height_(height) {}

void SvgPicture::Line(Point from, Point to, std::string_view style) {
  body_ += "<line x1=\"" + SvgNumber(from.first) + "\" y1=\"" + SvgNumber(from.second) +
           "\" x2=\"" + SvgNumber(to.first) + "\" y2=\"" + SvgNumber(to.second) + "\" ";
  body_ += style;
  body_ += "/>\n";
}

void SvgPicture::Polyline(const std::vector<Point>& points, std::string_view style) {
  if (points.size() < 2) {
    return;
  }
  // Without fill="none" SVG would fill the area under the line in black. The style must not set
  // fill again, as a repeated attribute makes the XML malformed.
  body_ += "<polyline fill=\"none\" points=\"" + Points(points) + "\" ";
  body_ += style;
  body_ += "/>\n";
}

void SvgPicture::Polygon(const std::vector<Point>& points, std::string_view style) {
  body_ += "<polygon points=\"" + Points(points) + "\" ";
  body_ += style;
  body_ += "/>\n";
}

void SvgPicture::Rectangle(Point corner, double width, double height, std::string_view style) {
  body_ += "<rect x=\"" + SvgNumber(corner.first) + "\" y=\"" + SvgNumber(corner.second) +
           "\" width=\"" + SvgNumber(width) + "\" height=\"" + SvgNumber(height) + "\" ";
  body_ += style;
  body_ += "/>\n";
}

void SvgPicture::Circle(Point centre, double radius, std::string_view style) {
  body_ += "<circle cx=\"" + SvgNumber(centre.first) + "\" cy=\"" + SvgNumber(centre.second) +
           "\" r=\"" + SvgNumber(radius) + "\" ";
  body_ += style;
  body_ += "/>\n";
}

void SvgPicture::Text(Point at, std::string_view text, std::string_view anchor,
                      std::string_view style) {
  body_ +=
      "<text x=\"" + SvgNumber(at.first) + "\" y=\"" + SvgNumber(at.second) + "\" text-anchor=\"";
  body_ += anchor;
  body_ += "\" ";
  body_ += style;
  body_ += ">" + XmlText(text) + "</text>\n";
}

void SvgPicture::Describe(std::string_view title, std::string_view description) {
  // Assigned, not appended: a second call replaces the first.
  head_ = "<title>" + XmlText(title) + "</title>\n<desc>" + XmlText(description) + "</desc>\n";
}

std::string SvgPicture::Document() const {
  const std::string w = std::to_string(width_);
  const std::string h = std::to_string(height_);
  // The viewBox equals the size, so one unit is one pixel. The white rectangle must precede body_,
  // or it would cover the drawing.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
         "\" font-family=\"DejaVu Sans, Liberation Sans, sans-serif\" font-size=\"13\">\n" + head_ +
         "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n" + body_ + "</svg>\n";
}

}  // namespace integrale
