/*
 * Pushes onto Qt's stack of override cursors and pops its top, so overlapping objects must end in
 * reverse order.
 */
#include "platform/screen_cursor.h"

#include <QApplication>
#include <QCursor>

#include "platform/qt_convert.h"

namespace integrale {

TScreenCursor::TScreenCursor(TCursor cursor) {
  QApplication::setOverrideCursor(QCursor(qt::ToCursorShape(cursor)));
}

TScreenCursor::~TScreenCursor() {
  QApplication::restoreOverrideCursor();
}

}  // namespace integrale
