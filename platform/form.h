// TForm: a top-level window whose controls sit at fixed places in its client area.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/colors.h"
#include "platform/control.h"
#include "platform/edit.h"
#include "platform/font.h"
#include "platform/form_definition.h"
#include "platform/label.h"

class QWidget;

namespace integrale::qt {
class Announcement;
}  // namespace integrale::qt

namespace integrale {

class TForm {
 public:
  explicit TForm(std::string name);
  // Builds the form and its controls from the definition, in the definition's order.
  explicit TForm(const TFormDefinition& definition);
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;
  virtual ~TForm();

  const std::string& Name() const { return name_; }

  std::string Caption() const;
  void SetCaption(const std::string& caption);

  // The outer bounds as designed, frame included. Only the client area is ours to size: it is
  // the outer size less the designed frame, and the window manager adds its own frame around it.
  void SetBounds(int left, int top, int width, int height);
  int ClientWidth() const;
  int ClientHeight() const;

  TColor Color() const { return color_; }
  void SetColor(TColor color);

  // The font of every control that has none of its own.
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font) { font_ = font; }

  // Creates a control on the form, on top of those created before it.
  TLabel& AddLabel(std::string name);
  TEdit& AddEdit(std::string name);
  TButton& AddButton(std::string name);

  // The control of that name, or nullptr.
  TControl* FindComponent(const std::string& name) const;
  const std::vector<std::unique_ptr<TControl>>& Controls() const { return controls_; }
  // The control of that name and kind; throws when the definition has none.
  template <class Control>
  Control* Find(const std::string& name) const {
    auto* control = dynamic_cast<Control*>(FindComponent(name));
    if (control == nullptr) {
      MissingControl(name);
    }
    return control;
  }

  // Makes `handler` the OnClick of every button whose definition names `handler_name`.
  void ConnectHandler(const std::string& handler_name, const std::function<void()>& handler);

  // Chains the focusable controls in the order of their TabOrder, then shows the window with the
  // focus on the first of them.
  void Show();
  // As the close box, Alt+F4 or the window manager's close: the main form asks the program to
  // quit and stays on the screen until it ends; another form hides.
  void Close();

  bool IsMainForm() const { return main_form_; }
  void MarkAsMainForm() { main_form_ = true; }

  // Has a screen reader speak the text at once, wherever the focus is; the focus stays there and
  // nothing changes on the screen.
  void Announce(const std::string& text);

  // The Qt window behind the form, handed through for the application object and tests.
  QWidget* Widget() const { return widget_.get(); }

 private:
  void CreateControl(const TControlDefinition& definition);
  [[noreturn]] static void MissingControl(const std::string& name);
  void ApplyTabOrder();
  template <class Control>
  Control& Add(std::string name);

  std::string name_;
  std::unique_ptr<QWidget> widget_;
  qt::Announcement* announcement_;  // owned by widget_
  std::vector<std::unique_ptr<TControl>> controls_;
  TColor color_ = clBtnFace;
  TFont font_;
  bool main_form_ = false;
};

}  // namespace integrale
