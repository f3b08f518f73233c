#include "platform/win_control.h"

#include <QWidget>

namespace integrale {

TWinControl::TWinControl(std::string name, QWidget* widget) : TControl(std::move(name), widget) {
  // Both Tab and a click give the focus.
  widget->setFocusPolicy(Qt::StrongFocus);
}

}  // namespace integrale
