#include "platform/button.h"

#include <QPalette>
#include <QPushButton>

#include "platform/caption_fit.h"
#include "platform/guarded_call.h"
#include "platform/qt_convert.h"

namespace integrale {

namespace {

// Room the style keeps between a button's frame and its caption.
constexpr int kCaptionPadding = 8;

}  // namespace

TButton::TButton(std::string name, QWidget* parent)
    : TControl(std::move(name), new QPushButton(parent)),
      button_(static_cast<QPushButton*>(Widget())) {
  button_->setAutoDefault(false);
  button_->setDefault(false);
  button_->setFocusPolicy(Qt::StrongFocus);
  // The handler runs inside Qt's signal emission: its error is caught at the border of our code.
  QObject::connect(button_, &QPushButton::clicked, [this] {
    CallGuarded([this] {
      if (OnClick) {
        OnClick();
      }
    });
  });
}

std::string TButton::Caption() const {
  return qt::FromQString(button_->text());
}

void TButton::SetCaption(const std::string& caption) {
  button_->setText(qt::ToQString(caption));
  ApplyAppearance();
}

void TButton::Click() {
  button_->click();
}

void TButton::ApplyAppearance() {
  QPalette palette = button_->palette();
  palette.setColor(QPalette::ButtonText, qt::ToQColor(Font().Color));
  palette.setColor(QPalette::Button, qt::ToQColor(Color().value_or(clBtnFace)));
  button_->setPalette(palette);
  button_->setFont(
      qt::FitFontToWidth(qt::ToQFont(Font()), button_->text(), Width() - 2 * kCaptionPadding));
}

}  // namespace integrale
