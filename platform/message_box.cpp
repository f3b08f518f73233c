#include "platform/message_box.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "platform/accessible_factories.h"
#include "platform/event_border.h"
#include "platform/form.h"
#include "platform/modality.h"
#include "platform/qt_convert.h"

namespace integrale {

namespace {

constexpr const char* kOkCaption = "OK";
constexpr const char* kRule = "---------------------------\n";

class StopBox final : public QMessageBox {
 public:
  StopBox(const std::string& caption, const std::string& text, QWidget* owner)
      : QMessageBox(QMessageBox::Critical, qt::ToQString(caption), qt::ToQString(text),
                    QMessageBox::NoButton, owner),
        caption_(caption),
        text_(text) {
    setObjectName("ErrorBox");
    setTextFormat(Qt::PlainText);
    QPushButton* ok = addButton(kOkCaption, QMessageBox::AcceptRole);
    ok->setObjectName("OK");
    setDefaultButton(ok);
    setEscapeButton(ok);
    setWindowModality(Qt::ApplicationModal);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy)) {
      CallGuarded([this] {
        QApplication::clipboard()->setText(qt::ToQString(StopBoxClipboardText(caption_, text_)));
      });
      return;
    }
    QMessageBox::keyPressEvent(event);
  }

  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    // Now on Qt's modal stack: the windows behind it have just stopped taking input.
    qt::AnnounceModalChange(this);
  }

 private:
  std::string caption_;
  std::string text_;
};

// A screen reader announces an alert at once and keeps the user in it while it is modal; Qt's
// own interface of a message box gives no modal state. The box's text is its label's, with no
// description besides: Orca speaks an alert's labels and then its description, so a description
// with the same text would be heard twice.
class AlertAccessible final : public QAccessibleWidget {
 public:
  explicit AlertAccessible(StopBox* box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.modal = true;
    return state;
  }
};

}  // namespace

QAccessibleInterface* qt::AlertAccessibleFactory(const QString& /*class_name*/, QObject* object) {
  auto* box = dynamic_cast<StopBox*>(object);
  return box == nullptr ? nullptr : new AlertAccessible(box);
}

std::string StopBoxClipboardText(const std::string& caption, const std::string& text) {
  return std::string(kRule) + caption + "\n" + kRule + text + "\n" + kRule + kOkCaption + "\n" +
         kRule;
}

void ShowStopBox(const std::string& caption, const std::string& text, const TForm* owner) {
  const QPointer<QWidget> active = QApplication::activeWindow();
  {
    // The main window stands for the application's hidden window: the box is its transient, so
    // the window manager keeps it over the main window and gives it no taskbar entry of its own.
    StopBox box(caption, text, owner == nullptr ? nullptr : owner->Widget());
    box.exec();
  }
  // Off the modal stack now: the windows take input again.
  qt::AnnounceModalChange(nullptr);
  if (active != nullptr && active->isVisible()) {
    active->activateWindow();
  }
}

}  // namespace integrale
