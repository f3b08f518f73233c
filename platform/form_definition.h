// A form's definition as data: the window's own properties and one row per control, in the order
// in which the form creates them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/colors.h"
#include "platform/cursor.h"
#include "platform/font.h"

namespace integrale {

enum class TControlKind { Label, Edit, Button };

struct TControlDefinition {
  TControlKind Kind;
  std::string Name;
  int Left, Top, Width, Height;
  std::string Caption;          // labels and buttons
  std::optional<TFont> Font;    // none: the form's font
  std::optional<TColor> Color;  // none: the form's colour shows through
  int TabOrder;                 // edits and buttons; -1 for labels
  TCursor Cursor;
  std::string OnClick;  // the handler's name, buttons only
  // What a screen reader says for the control and, after it, about it. Empty: Qt's own, which for
  // a label or a button is its caption.
  std::string AccessibleName{};
  std::string AccessibleDescription{};
};

struct TFormDefinition {
  std::string Name;
  std::string Caption;
  int Left, Top, Width, Height;  // outer bounds, frame included
  TFont Font;
  TColor Color;
  std::vector<TControlDefinition> Controls;
};

}  // namespace integrale
