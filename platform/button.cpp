#include "platform/button.h"

#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>

#include "platform/caption_fit.h"
#include "platform/event_border.h"
#include "platform/modality.h"
#include "platform/qt_convert.h"

namespace integrale {

namespace {

// Room the style keeps between a button's frame and its caption.
constexpr int kCaptionPadding = 8;

// Return or keypad Enter with no other modifier.
bool IsEnterKey(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
         modifiers == Qt::NoModifier;
}

// On the platform the window was designed for, Return and keypad Enter press a focused button as
// Space does; Qt leaves them to a default button, which neither of ours is. A key held down
// presses once, as Space does.
class PushButton final : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (!IsEnterKey(*event)) {
      QPushButton::keyPressEvent(event);
      return;
    }
    if (!event->isAutoRepeat()) {
      click();
    }
  }
};

}  // namespace

TButton::TButton(std::string name, QWidget* parent)
    : TWinControl(std::move(name), new PushButton(parent)),
      button_(static_cast<QPushButton*>(Widget())) {
  button_->setAutoDefault(false);
  button_->setDefault(false);
  // The handler runs inside Qt's signal emission: its error is caught at the border of our code.
  // Qt keeps the mouse and the keys from a window behind a modal box, but a screen reader's press
  // reaches the button all the same: no command may start before the box is closed.
  QObject::connect(button_, &QPushButton::clicked, [this] {
    CallGuarded([this] {
      if (OnClick && !qt::BlockedByModalBox(button_)) {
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
