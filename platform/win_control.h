// TWinControl: a control that takes the keyboard focus, and so has a place in its form's tab
// order. The edit fields and the buttons are such controls; labels are not.
#pragma once

#include <string>

#include "platform/control.h"

class QWidget;

namespace integrale {

class TWinControl : public TControl {
 public:
  int TabOrder() const override { return tab_order_; }
  void SetTabOrder(int tab_order) { tab_order_ = tab_order; }

 protected:
  TWinControl(std::string name, QWidget* widget);

 private:
  int tab_order_ = 0;
};

}  // namespace integrale
