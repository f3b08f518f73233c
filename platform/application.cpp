#include "platform/application.h"

#include <QAccessible>
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "platform/accessible_factories.h"
#include "platform/announcement.h"
#include "platform/event_border.h"
#include "platform/qt_convert.h"
#include "platform/qt_translation.h"
#include "platform/settings_watch.h"

namespace integrale {

namespace {

TApplication* instance = nullptr;
TSettingsWatch* settings_watch = nullptr;
std::string fatal_prefix = "INTEGRALE";
bool connecting = false;
QtMessageHandler previous_message_handler = nullptr;

// Qt ends the process with abort() after a fatal message, which leaves a core dump; the program
// instead says why it stops and exits with code 1.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (previous_message_handler != nullptr) {
      previous_message_handler(type, context, message);
    }
    return;
  }
  const std::string text = qt::FromQString(message);
  if (connecting) {
    std::fprintf(stderr, "%s: cannot open the window: %s\n", fatal_prefix.c_str(), text.c_str());
  } else {
    std::fprintf(stderr, "%s: %s\n", fatal_prefix.c_str(), text.c_str());
  }
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

// Qt's application with the catch-all: an error that escapes the handling of any event is
// reported here, before it can unwind into Qt's event loop, and the loop goes on.
class TApplication::QtApplication final : public QApplication {
 public:
  QtApplication(int& argc, char** argv) : QApplication(argc, argv) {}

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      if (event->type() == QEvent::LocaleChange && receiver == this && settings_watch != nullptr) {
        // Reported on its own, so that the event still reaches Qt.
        CallGuarded([] { settings_watch->SettingsChanged(); });
      }
      return QApplication::notify(receiver, event);
    } catch (...) {
      HandleException();
      return true;
    }
  }
};

TApplication::TApplication(int argc, char** argv, std::string title)
    : title_(std::move(title)), program_name_(argc > 0 && argv[0] != nullptr ? argv[0] : title_) {
  qt_argv_[0] = program_name_.data();
  fatal_prefix = title_;
  previous_message_handler = qInstallMessageHandler(OnQtMessage);
  // The X11 window class's instance part; Qt takes the class part from the application name.
  qputenv("RESOURCE_NAME", QByteArray::fromStdString(title_));
  QCoreApplication::setApplicationName(qt::ToQString(title_));
  connecting = true;
  qt_application_ = std::make_unique<QtApplication>(qt_argc_, qt_argv_);
  connecting = false;
  // The window is drawn in its own fixed colours; a style that follows the desktop's theme would
  // put them on dark frames, so one style and its light palette serve every desktop.
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QApplication::setPalette(QApplication::style()->standardPalette());
  QApplication::setQuitOnLastWindowClosed(false);
  QAccessible::installFactory(qt::FrameAccessibleFactory);
  QAccessible::installFactory(qt::AlertAccessibleFactory);
  QAccessible::installFactory(qt::AnnouncementAccessibleFactory);
  qt_translation_ = std::make_unique<TQtTranslation>(TQtTranslation::SystemFolder());
  QStringList substitutes;
  for (const char* family : kSansSerifSubstitutes) {
    substitutes << family;
  }
  QFont::insertSubstitutions("MS Sans Serif", substitutes);
  settings_watch_ = std::make_unique<TSettingsWatch>();
  settings_watch = settings_watch_.get();
  instance = this;
}

TApplication::~TApplication() {
  while (!forms_.empty()) {
    forms_.pop_back();
  }
  settings_watch = nullptr;
  settings_watch_.reset();
  qt_translation_.reset();
  instance = nullptr;
  qt_application_.reset();
}

TApplication& TApplication::Instance() {
  return *instance;
}
bool TApplication::Exists() {
  return instance != nullptr;
}

void TApplication::SetIcon(const std::string& path) {
  QApplication::setWindowIcon(QIcon(qt::ToQString(path)));
}

void TApplication::Adopt(std::unique_ptr<TForm> form) {
  if (forms_.empty()) {
    form->MarkAsMainForm();
  }
  forms_.push_back(std::move(form));
}

void TApplication::Run() {
  if (MainForm() != nullptr) {
    MainForm()->Show();
  }
  QApplication::exec();
}

void TApplication::ProcessMessages() {
  QApplication::processEvents();
}

void TApplication::CancelMode() {
  if (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
  }
  if (QWidget* grabber = QWidget::mouseGrabber()) {
    grabber->releaseMouse();
  }
  if (QWidget* grabber = QWidget::keyboardGrabber()) {
    grabber->releaseKeyboard();
  }
}

}  // namespace integrale
