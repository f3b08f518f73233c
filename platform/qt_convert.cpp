#include "platform/qt_convert.h"

namespace integrale::qt {

QFont ToQFont(const TFont& font) {
  QFont result(ToQString(font.Name));
  // A negative height counts pixels of the character itself, which is what a pixel size is.
  result.setPixelSize(font.Height < 0 ? -font.Height : font.Height);
  result.setBold(font.Bold);
  result.setUnderline(font.Underline);
  result.setStyleStrategy(QFont::PreferAntialias);
  return result;
}

Qt::CursorShape ToCursorShape(TCursor cursor) {
  switch (cursor) {
    case TCursor::crHSplit:
      return Qt::SplitHCursor;
    case TCursor::crHelp:
      return Qt::WhatsThisCursor;
    case TCursor::crHourGlass:
      return Qt::WaitCursor;
    case TCursor::crDefault:
      break;
  }
  return Qt::ArrowCursor;
}

}  // namespace integrale::qt
