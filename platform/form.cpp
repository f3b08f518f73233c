/*
 * Builds a window from its definition and keeps the controls in creation order, which also settles
 * ties in the tab order. controls_ owns the wrappers, while their Qt widgets are children of
 * widget_. Handlers are connected by name once the buttons exist, and Show chains the tab order
 * before the window appears. The window's close box and a direct call both end in Close.
 */
#include "platform/form.h"

#include <QPalette>
#include <QWidget>
#include <algorithm>

#include "base/errors.h"
#include "platform/announcement.h"
#include "platform/event_border.h"
#include "platform/form_window.h"
#include "platform/qt_convert.h"
#include "platform/win_control.h"

namespace integrale {

namespace {

// The frame the window was designed with: 8 pixels at the sides and bottom, 31 at the top with
// the caption bar; 640 x 410 outside leaves 624 x 371 inside.
constexpr int kDesignedFrameWidth = 16;
constexpr int kDesignedFrameHeight = 39;

}  // namespace

TForm::TForm(std::string name)
    : name_(std::move(name)),
      widget_(std::make_unique<qt::FormWindow>([this] { Close(); })),
      announcement_(new qt::Announcement(widget_.get())) {
  widget_->setObjectName(qt::ToQString(name_));
  widget_->setAutoFillBackground(true);
  // The field's initialiser alone does not reach the palette.
  SetColor(color_);
}

TForm::TForm(const TFormDefinition& definition) : TForm(definition.Name) {
  SetCaption(definition.Caption);
  SetBounds(definition.Left, definition.Top, definition.Width, definition.Height);
  // Must come before the controls: one without a font of its own copies font_ when it is created,
  // and a later SetFont does not reach it.
  SetFont(definition.Font);
  SetColor(definition.Color);
  for (const TControlDefinition& control : definition.Controls) {
    CreateControl(control);
  }
}

TForm::~TForm() = default;

void TForm::CreateControl(const TControlDefinition& definition) {
  // Each kind must set this in its case below; a new kind without one would leave it null for the
  // calls after the switch.
  TControl* control = nullptr;
  switch (definition.Kind) {
    case TControlKind::Label: {
      TLabel& label = AddLabel(definition.Name);
      label.SetCaption(definition.Caption);
      control = &label;
      break;
    }
    case TControlKind::Edit: {
      control = &AddEdit(definition.Name);
      break;
    }
    case TControlKind::Button: {
      TButton& button = AddButton(definition.Name);
      button.SetCaption(definition.Caption);
      button.SetHandlerName(definition.OnClick);
      control = &button;
      break;
    }
  }
  // A label is no TWinControl, so its definition's TabOrder is ignored and it keeps -1.
  if (auto* focusable = dynamic_cast<TWinControl*>(control)) {
    focusable->SetTabOrder(definition.TabOrder);
  }
  // The font and the bounds before the caption is fitted, which both decide.
  control->SetFont(definition.Font.value_or(font_));
  control->SetColor(definition.Color);
  control->SetCursor(definition.Cursor);
  // The earlier setters fitted the caption to the width the widget had before; this call fits it
  // again to the designed width, starting from the uncondensed font.
  control->SetBounds(definition.Left, definition.Top, definition.Width, definition.Height);
  if (!definition.AccessibleName.empty()) {
    control->SetAccessibleName(definition.AccessibleName);
  }
  if (!definition.AccessibleDescription.empty()) {
    control->SetAccessibleDescription(definition.AccessibleDescription);
  }
}

void TForm::Announce(const std::string& text) {
  announcement_->Announce(qt::ToQString(text));
}

void TForm::MissingControl(const std::string& name) {
  throw Exception("The window has no control " + name);
}

void TForm::ConnectHandler(const std::string& handler_name, const std::function<void()>& handler) {
  bool connected = false;
  for (const auto& control : controls_) {
    auto* button = dynamic_cast<TButton*>(control.get());
    if (button != nullptr && button->HandlerName() == handler_name) {
      button->OnClick = handler;
      connected = true;
    }
  }
  // A name that no button carries fails here rather than leaving a command that nothing starts.
  if (!connected) {
    throw Exception("The window has no handler " + handler_name);
  }
}

std::string TForm::Caption() const {
  return qt::FromQString(widget_->windowTitle());
}

void TForm::SetCaption(const std::string& caption) {
  widget_->setWindowTitle(qt::ToQString(caption));
}

void TForm::SetBounds(int left, int top, int width, int height) {
  // For a window, move places the outer frame but resize sets the client area, so only the size
  // has the designed frame taken off.
  widget_->move(left, top);
  widget_->resize(width - kDesignedFrameWidth, height - kDesignedFrameHeight);
}

int TForm::ClientWidth() const {
  return widget_->width();
}
int TForm::ClientHeight() const {
  return widget_->height();
}

void TForm::SetColor(TColor color) {
  color_ = color;
  QPalette palette = widget_->palette();
  palette.setColor(QPalette::Window, qt::ToQColor(color));
  widget_->setPalette(palette);
}

template <class Control>
Control& TForm::Add(std::string name) {
  auto control = std::make_unique<Control>(std::move(name), widget_.get());
  // Stays valid as controls_ grows: the vector moves the pointers, not the controls they own.
  Control& result = *control;
  controls_.push_back(std::move(control));
  return result;
}

TLabel& TForm::AddLabel(std::string name) {
  return Add<TLabel>(std::move(name));
}
TEdit& TForm::AddEdit(std::string name) {
  return Add<TEdit>(std::move(name));
}
TButton& TForm::AddButton(std::string name) {
  return Add<TButton>(std::move(name));
}

TControl* TForm::FindComponent(const std::string& name) const {
  // Of two controls with the same name, the one created first is found.
  for (const auto& control : controls_) {
    if (control->Name() == name) {
      return control.get();
    }
  }
  return nullptr;
}

void TForm::ApplyTabOrder() {
  std::vector<TControl*> chain;
  for (const auto& control : controls_) {
    if (control->TabOrder() >= 0) {
      chain.push_back(control.get());
    }
  }
  // Stable, so equal numbers keep creation order: controls created with 2, 0, -1, 0 chain as the
  // second, the fourth, then the first.
  std::stable_sort(chain.begin(), chain.end(),
                   [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
  // Each setTabOrder moves the second widget right after the first; labels never take the focus,
  // so after the last control the chain comes back round to the first.
  for (std::size_t i = 1; i < chain.size(); ++i) {
    QWidget::setTabOrder(chain[i - 1]->Widget(), chain[i]->Widget());
  }
  // A form that is hidden and shown again keeps the focus where the user left it.
  if (!chain.empty() && widget_->focusWidget() == nullptr) {
    chain.front()->Widget()->setFocus(Qt::OtherFocusReason);
  }
}

void TForm::Show() {
  // Before show, so that the window already knows its focus widget when it becomes active.
  ApplyTabOrder();
  widget_->show();
}

void TForm::Close() {
  if (main_form_) {
    PostQuitMessage();
  } else {
    // FormWindow ignores Qt's close event, so the hiding has to be done here.
    widget_->hide();
  }
}

}  // namespace integrale
