#include "platform/message_box.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "platform/application.h"
#include "platform/guarded_call.h"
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

 private:
  std::string caption_;
  std::string text_;
};

// The main window stands for the application's hidden window: the box is its transient, so the
// window manager keeps it over the main window and gives it no taskbar entry of its own.
QWidget* OwnerWidget(TBoxOwner owner) {
  if (owner == TBoxOwner::None || !TApplication::Exists()) {
    return nullptr;
  }
  const TForm* main_form = TApplication::Instance().MainForm();
  return main_form == nullptr ? nullptr : main_form->Widget();
}

}  // namespace

std::string StopBoxClipboardText(const std::string& caption, const std::string& text) {
  return std::string(kRule) + caption + "\n" + kRule + text + "\n" + kRule + kOkCaption + "\n" +
         kRule;
}

void ShowStopBox(const std::string& caption, const std::string& text, TBoxOwner owner) {
  const QPointer<QWidget> active = QApplication::activeWindow();
  StopBox box(caption, text, OwnerWidget(owner));
  box.exec();
  if (active != nullptr && active->isVisible()) {
    active->activateWindow();
  }
}

}  // namespace integrale
