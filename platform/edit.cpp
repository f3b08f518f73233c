#include "platform/edit.h"

#include <QLineEdit>
#include <QPalette>
#include <limits>

#include "platform/qt_convert.h"

namespace integrale {

TEdit::TEdit(std::string name, QWidget* parent)
    : TWinControl(std::move(name), new QLineEdit(parent)),
      edit_(static_cast<QLineEdit*>(Widget())) {
  // Qt's default limit of 32767 characters would silently cut a long paste; the commands report
  // a text they cannot read instead.
  edit_->setMaxLength(std::numeric_limits<int>::max());
}

std::string TEdit::Text() const {
  return qt::FromQString(edit_->text());
}

void TEdit::SetText(const std::string& text) {
  edit_->setText(qt::ToQString(text));
  // A narrow field then shows the leading digits of a long result, not its last ones.
  edit_->setCursorPosition(0);
}

void TEdit::ApplyAppearance() {
  QPalette palette = edit_->palette();
  palette.setColor(QPalette::Text, qt::ToQColor(Font().Color));
  palette.setColor(QPalette::Base, qt::ToQColor(Color().value_or(clWindow)));
  edit_->setPalette(palette);
  edit_->setFont(qt::ToQFont(Font()));
}

}  // namespace integrale
