// The SVG writer keeps any text well-formed and writes coordinates in SVG's own syntax.
#include "pictures/svg_picture.h"

#include "pictures/plot_frame.h"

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

TEST(SvgPicture, TheDescriptionHoldsTheFullTextsEscaped) {
  SvgPicture picture(100, 50);
  picture.Describe("INTEGRALE: x<1", "f(x) = x<1");
  const std::string document = picture.Document();
  EXPECT_NE(std::string::npos,
            document.find("<title>INTEGRALE: x&lt;1</title>\n<desc>f(x) = x&lt;1</desc>\n"));
  EXPECT_LT(document.find("<desc>"), document.find("<rect"));
}

// A text too long for its room is cut at a character and ends in "…", within the width; the
// font never goes below the legible size, however long the text.
TEST(PlotFrame, ALongTextIsShortenedAtACharacterNotShrunk) {
  struct Case {
    std::string text;
    double width;
    std::string want;
  };
  const std::string pis = "\u03C0\u03C0\u03C0\u03C0\u03C0\u03C0";  // 0.80 em each
  const Case cases[] = {
      {"sin(x)", 100, "sin(x)"},              // fits: unchanged
      {"", 0, ""},                            // nothing to cut
      {"abcdefgh", 40, "abcde\u2026"},        // 0.64 em a letter, 0.80 the ellipsis: 4 em at 10 px
      {pis, 39, "\u03C0\u03C0\u03C0\u2026"},  // a two-byte character is never split
      {pis, 12, "\u2026"},                    // the ellipsis alone where nothing else fits
  };
  for (const Case& c : cases) {
    const std::string got = ShortenedToWidth(c.text, 10, c.width);
    EXPECT_EQ(c.want, got) << c.text;
    if (got != c.text) {
      EXPECT_LE(TextWidth(got, 10), c.width) << c.text;
    }
  }
  for (const std::size_t length : {81, 401, 2000}) {
    EXPECT_EQ(kLeastFontSize, FittedFontSize(std::string(length, 'x'), 13, 300)) << length;
  }
  EXPECT_EQ(13, FittedFontSize("x", 13, 700));
}

}  // namespace
}  // namespace integrale
