// TButton: a push button with a caption and a click handler. Space, Return and keypad Enter press
// it while it has the focus. It is never a default or cancel button, so Enter and Escape in
// another control do not press it.
#pragma once

#include <functional>
#include <string>

#include "platform/win_control.h"

class QPushButton;
class QWidget;

namespace integrale {

class TButton : public TWinControl {
 public:
  TButton(std::string name, QWidget* parent);

  std::string Caption() const;
  void SetCaption(const std::string& caption);

  // Runs on every click (mouse; Space, Return or keypad Enter while focused; a screen reader's
  // press; or Click()), except while a modal box is open over the window. An error it throws is
  // reported by the application's catch-all and the program goes on.
  std::function<void()> OnClick;

  // The name of the handler the definition gives for OnClick.
  const std::string& HandlerName() const { return handler_name_; }
  void SetHandlerName(std::string name) { handler_name_ = std::move(name); }

  // Presses the button as a click would.
  void Click();

 protected:
  void ApplyAppearance() override;

 private:
  QPushButton* button_;
  std::string handler_name_;
};

}  // namespace integrale
