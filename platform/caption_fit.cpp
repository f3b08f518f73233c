#include "platform/caption_fit.h"

#include <QFontMetrics>

namespace integrale::qt {

namespace {

// Below this the letters crowd into each other; a caption that still does not fit is clipped.
constexpr int kNarrowestStretch = 60;

}  // namespace

QFont FitFontToWidth(const QFont& font, const QString& text, int width) {
  int advance = QFontMetrics(font).horizontalAdvance(text);
  if (advance <= width || advance == 0) {
    return font;
  }
  QFont condensed = font;
  // The first guess scales by the ratio of widths; hinting rounds each glyph, so step down until
  // the text really fits.
  int stretch = 100 * width / advance;
  while (stretch >= kNarrowestStretch) {
    condensed.setStretch(stretch);
    if (QFontMetrics(condensed).horizontalAdvance(text) <= width) {
      return condensed;
    }
    --stretch;
  }
  return condensed;
}

}  // namespace integrale::qt
