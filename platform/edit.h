// TEdit: a single-line, editable text field.
#pragma once

#include <string>

#include "platform/win_control.h"

class QLineEdit;
class QWidget;

namespace integrale {

class TEdit : public TWinControl {
 public:
  TEdit(std::string name, QWidget* parent);

  std::string Text() const;
  void SetText(const std::string& text);

 protected:
  void ApplyAppearance() override;

 private:
  QLineEdit* edit_;
};

}  // namespace integrale
