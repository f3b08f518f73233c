/*
 * Passes a control's place, visibility and accessible texts straight to its Qt widget, while the
 * font, colour and cursor are also kept as fields. A change of bounds, font or colour ends in the
 * subclass's ApplyAppearance, which reads those fields.
 */
#include "platform/control.h"

#include <QWidget>

#include "platform/qt_convert.h"

namespace integrale {

TControl::TControl(std::string name, QWidget* widget) : name_(std::move(name)), widget_(widget) {
  // ApplyAppearance cannot be called here: it is pure virtual until the subclass is constructed.
  widget_->setObjectName(qt::ToQString(name_));
}

int TControl::Left() const {
  return widget_->x();
}
int TControl::Top() const {
  return widget_->y();
}
int TControl::Width() const {
  return widget_->width();
}
int TControl::Height() const {
  return widget_->height();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  widget_->setGeometry(left, top, width, height);
  ApplyAppearance();
}

bool TControl::Visible() const {
  // isVisible would also be false while the form itself is not shown.
  return !widget_->isHidden();
}

void TControl::SetVisible(bool visible) {
  widget_->setVisible(visible);
}

void TControl::SetFont(const TFont& font) {
  font_ = font;
  ApplyAppearance();
}

void TControl::SetColor(std::optional<TColor> color) {
  color_ = color;
  ApplyAppearance();
}

void TControl::SetAccessibleName(const std::string& name) {
  widget_->setAccessibleName(qt::ToQString(name));
}

void TControl::SetAccessibleDescription(const std::string& description) {
  widget_->setAccessibleDescription(qt::ToQString(description));
}

void TControl::SetCursor(TCursor cursor) {
  // crDefault is the control's own cursor (the I-beam of an edit field), not the arrow.
  if (cursor != TCursor::crDefault) {
    widget_->setCursor(qt::ToCursorShape(cursor));
  } else if (cursor_ != TCursor::crDefault) {
    // Only a cursor set earlier needs taking back.
    widget_->unsetCursor();
  }
  cursor_ = cursor;
}

}  // namespace integrale
