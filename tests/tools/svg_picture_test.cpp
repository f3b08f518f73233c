// The SVG writer keeps any text well-formed and writes coordinates in SVG's own syntax.
#include "pictures/svg_picture.h"

#include <gtest/gtest.h>

#include <string>

namespace integrale {
namespace {

TEST(SvgPicture, TextsStayWellFormed) {
  struct Case {
    const char* name;
    std::string text;
    std::string want;
  };
  const std::string replacement = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"markup", "a<b & \"c\">d", "a&lt;b &amp; &quot;c&quot;&gt;d"},
      {"Italian letters pass", "Valore \xC3\xA8 pi\xC3\xB9", "Valore \xC3\xA8 pi\xC3\xB9"},
      {"a NUL and a control byte", std::string("a\0b\x01", 4),
       "a" + replacement + "b" + replacement},
      {"a lone continuation byte", "x\x80y", "x" + replacement + "y"},
      {"a cut sequence at the end", "x\xE2\x82", "x" + replacement + replacement},
      {"an overlong encoding", "\xC0\xAF", replacement + replacement},
      {"a surrogate", "\xED\xA0\x80", replacement + replacement + replacement},
      {"four bytes pass", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.want, XmlText(c.text)) << c.name;
  }
}

TEST(SvgPicture, CoordinatesHaveTwoDecimalsAndAPoint) {
  EXPECT_EQ("12.35", SvgNumber(12.345678));
  EXPECT_EQ("-0.50", SvgNumber(-0.5));
  EXPECT_EQ("0.00", SvgNumber(1.0 / 0.0));
}

TEST(SvgPicture, DocumentHoldsItsElements) {
  SvgPicture picture(100, 50);
  picture.Line({0, 0}, {10, 10}, R"(stroke="#000")");
  picture.Text({5, 5}, "f(x) < 1", "middle", "");
  const std::string document = picture.Document();
  EXPECT_EQ(0u, document.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
  EXPECT_NE(std::string::npos, document.find("viewBox=\"0 0 100 50\""));
  EXPECT_NE(std::string::npos,
            document.find("<line x1=\"0.00\" y1=\"0.00\" x2=\"10.00\" y2=\"10.00\" stroke"));
  EXPECT_NE(std::string::npos, document.find(">f(x) &lt; 1</text>"));
  EXPECT_EQ(document.size() - 7, document.rfind("</svg>\n"));
}

}  // namespace
}  // namespace integrale
