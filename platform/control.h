// TControl: what every control of a form has: a name, a place and size in its form's client area,
// visibility, a font, a background colour and a cursor.
#pragma once

#include <optional>
#include <string>

#include "platform/colors.h"
#include "platform/cursor.h"
#include "platform/font.h"

class QWidget;

namespace integrale {

class TControl {
 public:
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  virtual ~TControl() = default;

  const std::string& Name() const { return name_; }

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetBounds(int left, int top, int width, int height);

  // The control's own setting: a control hidden by the program stays hidden while its form is.
  bool Visible() const;
  void SetVisible(bool visible);

  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);

  // The background; without a colour of its own the control shows its parent's.
  std::optional<TColor> Color() const { return color_; }
  void SetColor(std::optional<TColor> color);

  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);

  // What a screen reader says for the control, and what it adds about it.
  void SetAccessibleName(const std::string& name);
  void SetAccessibleDescription(const std::string& description);

  // -1 for a control that never takes the focus.
  virtual int TabOrder() const { return -1; }

  // The Qt widget behind the control, handed through for the form, accessibility and tests.
  QWidget* Widget() const { return widget_; }

 protected:
  TControl(std::string name, QWidget* widget);

  // Applies font_ and color_ to the widget, and shrinks the font where its caption is wider
  // than the control.
  virtual void ApplyAppearance() = 0;

 private:
  std::string name_;
  QWidget* widget_;  // owned by the parent form's widget
  TFont font_;
  std::optional<TColor> color_;
  TCursor cursor_ = TCursor::crDefault;
};

}  // namespace integrale
