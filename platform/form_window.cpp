#include "platform/form_window.h"

#include <QAccessibleWidget>
#include <QCloseEvent>

#include "platform/accessible_factories.h"
#include "platform/event_border.h"
#include "platform/modality.h"

namespace integrale::qt {

namespace {

// A plain top-level widget is a "filler" to a screen reader, which then neither names the window
// nor lists it among the desktop's frames. While a modal box is open, the frame is not sensitive,
// as the box takes all input until it closes.
class FrameAccessible final : public QAccessibleWidget {
 public:
  explicit FrameAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (BlockedByModalBox(widget())) {
      state.disabled = true;
    }
    return state;
  }
};

}  // namespace

QAccessibleInterface* FrameAccessibleFactory(const QString& /*class_name*/, QObject* object) {
  auto* window = dynamic_cast<FormWindow*>(object);
  return window == nullptr ? nullptr : new FrameAccessible(window);
}

FormWindow::FormWindow(std::function<void()> close) : close_(std::move(close)) {}

void FormWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  CallGuarded(close_);
}

}  // namespace integrale::qt
