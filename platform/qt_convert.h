// Conversions between the layer's types and Qt's, for the layer's own sources only.
#pragma once

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QString>
#include <string>
#include <string_view>

#include "platform/cursor.h"
#include "platform/font.h"

namespace integrale::qt {

// Field texts are bytes in UTF-8, as the desktop's clipboard and keyboard give them.
inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string FromQString(const QString& text) {
  return text.toUtf8().toStdString();
}

inline QColor ToQColor(TColor color) {
  return QColor(static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>(color & 0xFF));
}

inline TColor FromQColor(const QColor& color) {
  return (static_cast<TColor>(color.red()) << 16) | (static_cast<TColor>(color.green()) << 8) |
         static_cast<TColor>(color.blue());
}

QFont ToQFont(const TFont& font);
Qt::CursorShape ToCursorShape(TCursor cursor);

}  // namespace integrale::qt
