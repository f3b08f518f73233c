// The Qt window behind a form, for the layer's own sources: it hands the close box to its form,
// and a screen reader meets it as a frame with the form's caption.
#pragma once

#include <QWidget>
#include <functional>

namespace integrale::qt {

class FormWindow final : public QWidget {
 public:
  // `close` decides what a close means; the window itself stays as it is.
  explicit FormWindow(std::function<void()> close);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::function<void()> close_;
};

}  // namespace integrale::qt
