#include "platform/message_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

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

// A screen reader announces an alert at once and keeps the user in it while it is modal. Qt's
// own interface of a message box gives neither the modal state nor the text as description.
class AlertAccessible final : public QAccessibleWidget {
 public:
  explicit AlertAccessible(StopBox* box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Description) {
      return static_cast<const QMessageBox*>(widget())->text();
    }
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.modal = true;
    return state;
  }
};

QAccessibleInterface* AlertFactory(const QString& /*class_name*/, QObject* object) {
  auto* box = dynamic_cast<StopBox*>(object);
  return box == nullptr ? nullptr : new AlertAccessible(box);
}

}  // namespace

std::string StopBoxClipboardText(const std::string& caption, const std::string& text) {
  return std::string(kRule) + caption + "\n" + kRule + text + "\n" + kRule + kOkCaption + "\n" +
         kRule;
}

void ShowStopBox(const std::string& caption, const std::string& text, const TForm* owner) {
  static const bool installed = [] {
    QAccessible::installFactory(AlertFactory);
    return true;
  }();
  static_cast<void>(installed);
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
