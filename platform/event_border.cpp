#include "platform/event_border.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <cstdio>
#include <exception>

namespace integrale {

namespace {

ExceptionHook exception_hook;

// The report without a hook names the program as the application object has named it; when even
// that text cannot be had, by the program's own name.
void ReportToStandardError(const char* message) noexcept {
  QByteArray name;
  try {
    name = QCoreApplication::applicationName().toUtf8();
  } catch (...) {
    name.clear();
  }
  std::fprintf(stderr, "%s: %s\n", name.isEmpty() ? "INTEGRALE" : name.constData(), message);
}

}  // namespace

void SetOnException(ExceptionHook hook) {
  exception_hook = std::move(hook);
}

void HandleException() noexcept {
  if (exception_hook) {
    try {
      exception_hook();
      return;
    } catch (...) {
      // The report itself failed: say so below rather than let it unwind into Qt.
    }
  }
  try {
    throw;
  } catch (const std::exception& error) {
    ReportToStandardError(error.what());
  } catch (...) {
    ReportToStandardError("unknown error");
  }
}

void PostQuitMessage() {
  QCoreApplication* loop = QCoreApplication::instance();
  if (loop == nullptr) {
    return;
  }
  QMetaObject::invokeMethod(
      loop, [] { CallGuarded([] { QCoreApplication::exit(0); }); }, Qt::QueuedConnection);
}

}  // namespace integrale
