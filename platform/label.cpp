/*
 * Shows a caption through a QLabel and condenses its font to the label's width again after each
 * change of caption, font, colour or bounds.
 */
#include "platform/label.h"

#include <QLabel>
#include <QPalette>
#include <QString>

#include "platform/caption_fit.h"
#include "platform/qt_convert.h"

namespace integrale {

TLabel::TLabel(std::string name, QWidget* parent)
    : TControl(std::move(name), new QLabel(parent)), label_(static_cast<QLabel*>(Widget())) {
  // Otherwise Qt guesses the format and could render a caption containing tags as rich text.
  label_->setTextFormat(Qt::PlainText);
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label_->setFocusPolicy(Qt::NoFocus);
  // ApplyAppearance fits the caption to the full Width(), so no margin or indent may narrow it.
  label_->setMargin(0);
  label_->setIndent(0);
}

std::string TLabel::Caption() const {
  return qt::FromQString(label_->text());
}

void TLabel::SetCaption(const std::string& caption) {
  label_->setText(qt::ToQString(caption));
  ApplyAppearance();
}

void TLabel::SetFocusControl(const TWinControl& control) {
  label_->setBuddy(control.Widget());
  // Read once: a name given to the control later does not reach the label.
  if (const QString name = control.Widget()->accessibleName(); !name.isEmpty()) {
    label_->setAccessibleName(name);
  }
}

void TLabel::ApplyAppearance() {
  QPalette palette = label_->palette();
  palette.setColor(QPalette::WindowText, qt::ToQColor(Font().Color));
  if (Color()) {
    palette.setColor(QPalette::Window, qt::ToQColor(*Color()));
  }
  label_->setAutoFillBackground(Color().has_value());
  label_->setPalette(palette);
  label_->setFont(qt::FitFontToWidth(qt::ToQFont(Font()), label_->text(), Width()));
}

}  // namespace integrale
