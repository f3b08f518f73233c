// TLabel: a caption at a fixed place; never takes the focus.
#pragma once

#include <string>

#include "platform/control.h"

class QLabel;
class QWidget;

namespace integrale {

class TLabel : public TControl {
 public:
  TLabel(std::string name, QWidget* parent);

  std::string Caption() const;
  void SetCaption(const std::string& caption);

 protected:
  void ApplyAppearance() override;

 private:
  QLabel* label_;
};

}  // namespace integrale
