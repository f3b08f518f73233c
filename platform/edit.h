// TEdit: a single-line, editable text field.
#pragma once

#include <string>

#include "platform/control.h"

class QLineEdit;
class QWidget;

namespace integrale {

class TEdit : public TControl {
 public:
  TEdit(std::string name, QWidget* parent);

  std::string Text() const;
  void SetText(const std::string& text);

  int TabOrder() const override { return tab_order_; }
  void SetTabOrder(int tab_order) { tab_order_ = tab_order; }

  // What a screen reader announces for the field: the caption of the label beside it.
  void SetAccessibleName(const std::string& name);

 protected:
  void ApplyAppearance() override;

 private:
  QLineEdit* edit_;
  int tab_order_ = 0;
};

}  // namespace integrale
