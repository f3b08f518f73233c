// The application object: the catch-all around every handled message, and the quit request.
#include "platform/application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/errors.h"
#include "platform/event_border.h"

namespace integrale {
namespace {

// Records every error the catch-all reports, by its message.
class ReportedErrors {
 public:
  ReportedErrors() {
    SetOnException([this] {
      try {
        throw;
      } catch (const std::exception& error) {
        messages.emplace_back(error.what());
      }
    });
  }
  ~ReportedErrors() { SetOnException(nullptr); }
  std::vector<std::string> messages;
};

// An object whose handling of an event fails with the error the test asks for.
class FailingReceiver : public QObject {
 public:
  explicit FailingReceiver(std::function<void()> fail) : fail_(std::move(fail)) {}
  int handled = 0;

 protected:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) {
      return QObject::event(event);
    }
    ++handled;
    fail_();
    return true;
  }

 private:
  std::function<void()> fail_;
};

TEST(CatchAll, ReportsAnErrorOfAnyEventAndTheLoopGoesOn) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    const char* message;
  };
  const Case cases[] = {
      {"our error", [] { throw EZeroDivide(); }, "Floating point division by zero"},
      {"memory", [] { throw std::bad_alloc(); }, "std::bad_alloc"},
      {"library error", [] { throw std::out_of_range("range"); }, "range"},
  };
  for (const Case& c : cases) {
    ReportedErrors reported;
    FailingReceiver receiver(c.fail);
    // Two events: the second is handled only if the loop survives the first one's error.
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    TApplication::ProcessMessages();
    EXPECT_EQ(2, receiver.handled) << c.name;
    EXPECT_EQ((std::vector<std::string>{c.message, c.message}), reported.messages) << c.name;
  }
}

TEST(CatchAll, ReportsTheErrorOfAClickHandler) {
  ReportedErrors reported;
  QWidget parent;
  TButton button("Button", &parent);
  button.OnClick = [] { throw EInvalidOp(); };
  button.Click();
  button.Click();
  EXPECT_EQ((std::vector<std::string>{"Invalid floating point operation",
                                      "Invalid floating point operation"}),
            reported.messages);
}

// Fails a test instead of hanging it when the loop it runs does not end; gone with the test.
class Watchdog {
 public:
  Watchdog() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    timer_.start(60000);
  }

 private:
  QTimer timer_;
};

// A form that is not the application's: the test decides whether it is the main one.
class PlainForm : public TForm {
 public:
  PlainForm() : TForm("PlainForm") {}
};

TEST(QuitRequest, ClosingTheMainFormEndsTheLoopWithTheWindowStillShown) {
  PlainForm form;
  form.MarkAsMainForm();
  form.Show();
  bool shown_at_quit = false;
  const QMetaObject::Connection at_quit = QObject::connect(
      qApp, &QCoreApplication::aboutToQuit, [&] { shown_at_quit = form.Widget()->isVisible(); });
  QTimer::singleShot(0, [&] { form.Widget()->close(); });
  const Watchdog watchdog;
  EXPECT_EQ(0, QCoreApplication::exec());
  QObject::disconnect(at_quit);
  EXPECT_TRUE(shown_at_quit);
}

TEST(QuitRequest, PostsAndReturnsAtOnce) {
  bool after_request = false;
  QTimer::singleShot(0, [&] {
    PostQuitMessage();
    after_request = true;
  });
  const Watchdog watchdog;
  EXPECT_EQ(0, QCoreApplication::exec());
  EXPECT_TRUE(after_request);
}

TEST(QuitRequest, ClosingAnotherFormOnlyHidesIt) {
  PlainForm form;
  form.Show();
  form.Widget()->close();
  EXPECT_FALSE(form.Widget()->isVisible());
  // A quit request would end the loop with 0 before this timer ends it with 7.
  QTimer::singleShot(50, [] { QCoreApplication::exit(7); });
  const Watchdog watchdog;
  EXPECT_EQ(7, QCoreApplication::exec());
}

}  // namespace
}  // namespace integrale
