// TLabel: a caption at a fixed place; never takes the focus.
#pragma once

#include <string>

#include "platform/control.h"
#include "platform/win_control.h"

class QLabel;
class QWidget;

namespace integrale {

class TLabel : public TControl {
 public:
  TLabel(std::string name, QWidget* parent);

  std::string Caption() const;
  void SetCaption(const std::string& caption);

  // The control the label names: a screen reader then reads the label for it and tells that the
  // one labels the other. A control named in words lends the label that name, since a screen
  // reader (Orca) speaks a labelled control by its label's name, not its own: a caption in signs
  // ("a=") would be read out sign by sign. Nothing changes on the screen, and a click on the label
  // stays a click on a label.
  void SetFocusControl(const TWinControl& control);

 protected:
  void ApplyAppearance() override;

 private:
  QLabel* label_;
};

}  // namespace integrale
