// Fitting a caption into the box it was designed for.
#pragma once

#include <QFont>
#include <QString>

namespace integrale::qt {

// The font, condensed by font stretch just enough that the text is at most `width` pixels wide;
// the font itself when it fits. The substitute families are wider than the designed one in
// places, and a condensed caption reads better than a clipped one or one that overlaps its
// neighbour.
QFont FitFontToWidth(const QFont& font, const QString& text, int width);

}  // namespace integrale::qt
