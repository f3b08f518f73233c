// The error box of a failed command: its caption, text, icon, button and modality, how it closes,
// what Ctrl+C copies, the window active again after it, and the floating-point unit clean.
#include <gtest/gtest.h>

#include <xmmintrin.h>
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <new>
#include <string>

#include "app/error_report.h"
#include "base/real.h"
#include "platform/application.h"
#include "platform/event_border.h"
#include "platform/qt_convert.h"
#include "ui/form1.h"

namespace integrale {
namespace {

// What the test saw of the box while it was shown.
struct SeenBox {
  bool shown = false;
  std::string caption;
  std::string text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  std::string buttons;
  Qt::WindowModality modality = Qt::NonModal;
  bool closed_by_key = false;
};

// Runs `inside` once the modal box is up, records it, then presses `key` on it (Ctrl+key with
// `control`). Polls, since the box's own loop starts only when it is shown.
void WhenTheBoxIsShown(SeenBox& seen, Qt::Key key, const std::function<void()>& inside = {}) {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, [poll, &seen, key, inside] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
      return;
    }
    poll->deleteLater();
    poll->stop();
    seen.shown = true;
    seen.caption = qt::FromQString(box->windowTitle());
    seen.text = qt::FromQString(box->text());
    seen.icon = box->icon();
    for (const QAbstractButton* button : box->buttons()) {
      seen.buttons += "[" + qt::FromQString(button->text()) + "]";
    }
    seen.modality = box->windowModality();
    if (inside) {
      inside();
    }
    QWidget* target = key == Qt::Key_Space ? box->buttons().front() : static_cast<QWidget*>(box);
    QTest::keyClick(target, key);
    seen.closed_by_key = !box->isVisible();
    if (box->isVisible()) {
      box->done(0);  // leaves the test instead of hanging it
    }
  });
  poll->start(10);
}

// Reports the error as the catch-all does.
template <class Error>
void Report(const Error& error) {
  try {
    throw error;
  } catch (...) {
    ReportCommandError();
  }
}

TEST(ErrorBox, ShowsTheErrorAndClosesWithEnterSpaceOrEscape) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape}) {
    SeenBox seen;
    WhenTheBoxIsShown(seen, key);
    Report(EZeroDivide());
    ASSERT_TRUE(seen.shown) << key;
    EXPECT_EQ(TApplication::Instance().Title(), seen.caption) << key;
    EXPECT_EQ("Floating point division by zero.", seen.text) << key;
    EXPECT_EQ(QMessageBox::Critical, seen.icon) << key;
    EXPECT_EQ("[OK]", seen.buttons) << key;
    EXPECT_EQ(Qt::ApplicationModal, seen.modality) << key;
    EXPECT_TRUE(seen.closed_by_key) << key;
  }
}

TEST(ErrorBox, ReportsErrorsFromOutsideOurClassesInOurTerms) {
  struct Case {
    const char* name;
    std::function<void()> report;
    const char* want;
  };
  const Case cases[] = {
      {"memory", [] { Report(std::bad_alloc()); }, "Out of memory."},
      {"conversion", [] { Report(EConvertError("'' is not a valid floating point value")); },
       "'' is not a valid floating point value."},
  };
  for (const Case& c : cases) {
    SeenBox seen;
    WhenTheBoxIsShown(seen, Qt::Key_Return);
    c.report();
    EXPECT_EQ(c.want, seen.text) << c.name;
  }
}

TEST(ErrorBox, TakesTheMouseFromAWidgetThatHeldIt) {
  QWidget holder;
  holder.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
  holder.grabMouse();
  ASSERT_EQ(&holder, QWidget::mouseGrabber());
  SeenBox seen;
  WhenTheBoxIsShown(seen, Qt::Key_Return);
  Report(EOverflow());
  EXPECT_EQ("Floating point overflow.", seen.text);
  EXPECT_EQ(nullptr, QWidget::mouseGrabber());
}

TEST(ErrorBox, CtrlCCopiesCaptionTextAndButton) {
  SeenBox seen;
  QApplication::clipboard()->clear();
  WhenTheBoxIsShown(seen, Qt::Key_Return, [] {
    QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_C, Qt::ControlModifier);
  });
  Report(EInvalidOp());
  const std::string rule = "---------------------------\n";
  EXPECT_EQ(rule + TApplication::Instance().Title() + "\n" + rule +
                "Invalid floating point operation.\n" + rule + "OK\n" + rule,
            qt::FromQString(QApplication::clipboard()->text()));
}

TEST(FatalError, GoesToStandardErrorAndABoxAndGivesExitCodeOne) {
  SeenBox seen;
  WhenTheBoxIsShown(seen, Qt::Key_Return);
  ::testing::internal::CaptureStderr();
  int exit_code = 0;
  try {
    throw EOutOfResources("Error creating window");
  } catch (...) {
    exit_code = ReportFatalError();
  }
  const std::string output = ::testing::internal::GetCapturedStderr();
  const std::string text =
      "Exception EOutOfResources in module shell_test at 00000000.\nError creating window.";
  EXPECT_EQ(1, exit_code);
  // Qt's own warnings may follow.
  EXPECT_EQ("Application Error\n" + text + "\n", output.substr(0, text.size() + 19));
  EXPECT_EQ("Application Error", seen.caption);
  EXPECT_EQ(text, seen.text);
  EXPECT_EQ(QMessageBox::Critical, seen.icon);
  EXPECT_EQ("[OK]", seen.buttons);
}

class ErrorBoxInTheWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    SetOnException(ReportCommandError);
    form_.Show();
    form_.Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.Widget()));
  }
  void TearDown() override { SetOnException(nullptr); }

  void ClickCalcola() { QTest::mouseClick(form_.Button2->Widget(), Qt::LeftButton); }

  TForm1 form_;
};

TEST_F(ErrorBoxInTheWindow, TheWindowIsActiveAgainAfterIt) {
  SeenBox seen;
  WhenTheBoxIsShown(seen, Qt::Key_Return);
  ClickCalcola();  // Edit3 empty
  EXPECT_EQ("'' is not a valid floating point value.", seen.text);
  EXPECT_TRUE(QTest::qWaitForWindowActive(form_.Widget()));
  EXPECT_EQ(form_.Widget(), QApplication::activeWindow());
  EXPECT_EQ("0", form_.Edit1->Text());
  EXPECT_EQ("1", form_.Edit8->Text());
}

TEST_F(ErrorBoxInTheWindow, ClicksOnTheWindowDoNothingWhileItIsShown) {
  form_.Edit8->SetText("2");
  form_.Edit3->SetText("0");
  form_.Edit4->SetText("1");
  SeenBox seen;
  WhenTheBoxIsShown(seen, Qt::Key_Return, [this] {
    form_.Edit3->SetText("1");
    // Through the window system, as a user's click comes, so that modality applies.
    QWidget* button = form_.Button2->Widget();
    QTest::mouseClick(form_.Widget()->windowHandle(), Qt::LeftButton, {},
                      button->mapTo(form_.Widget(), button->rect().center()));
  });
  ClickCalcola();
  EXPECT_EQ("Invalid floating point operation.", seen.text);
  EXPECT_EQ("", form_.Edit2->Text()) << "a calculation ran while the box was shown";
}

// What a screen reader meets: a modal alert named by the caption, its text once, in its label
// (Orca would speak a description with the same text a second time), an OK
// that its press closes; and behind it a frame that is not sensitive, whose Calcola its press
// cannot start.
TEST_F(ErrorBoxInTheWindow, AScreenReaderMeetsAModalAlertOverAWindowItCannotUse) {
  form_.Edit8->SetText("2");
  form_.Edit3->SetText("0");
  form_.Edit4->SetText("1");
  QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(form_.Widget());
  SeenBox seen;
  // The box and its interface are gone when the report returns: what it showed is kept.
  QAccessible::Role alert_role = QAccessible::NoRole;
  QString alert_name;
  QString alert_description;
  QStringList alert_labels;
  bool alert_modal = false;
  bool frame_disabled = false;
  bool closed_by_press = false;
  WhenTheBoxIsShown(seen, Qt::Key_Return, [&] {
    auto* box = QApplication::activeModalWidget();
    const QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(box);
    alert_role = alert->role();
    alert_name = alert->text(QAccessible::Name);
    alert_description = alert->text(QAccessible::Description);
    for (int i = 0; i < alert->childCount(); ++i) {
      const QAccessibleInterface* child = alert->child(i);
      if (child->role() == QAccessible::StaticText && !child->text(QAccessible::Name).isEmpty()) {
        alert_labels << child->text(QAccessible::Name);
      }
    }
    alert_modal = alert->state().modal;
    frame_disabled = frame->state().disabled;
    form_.Edit3->SetText("1");
    const QString press = QAccessibleActionInterface::pressAction();
    QAccessible::queryAccessibleInterface(form_.Button2->Widget())
        ->actionInterface()
        ->doAction(press);
    // A press is an animated click, a tenth of a second long.
    QTest::qWait(300);
    QAccessible::queryAccessibleInterface(box->findChild<QPushButton*>("OK"))
        ->actionInterface()
        ->doAction(press);
    closed_by_press = QTest::qWaitFor([box] { return !box->isVisible(); }, 2000);
  });
  ClickCalcola();
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(QAccessible::AlertMessage, alert_role);
  EXPECT_EQ(qt::ToQString(TApplication::Instance().Title()), alert_name);
  EXPECT_EQ("", qt::FromQString(alert_description));
  EXPECT_EQ(QStringList{"Invalid floating point operation."}, alert_labels);
  EXPECT_TRUE(alert_modal);
  EXPECT_TRUE(frame_disabled) << "the window behind the box";
  EXPECT_TRUE(closed_by_press) << "OK";
  EXPECT_EQ("", form_.Edit2->Text()) << "a calculation ran while the box was shown";
  EXPECT_FALSE(frame->state().disabled) << "the window after the box";
}

TEST_F(ErrorBoxInTheWindow, TheFloatingPointUnitIsCleanAfterAnError) {
  // A fault of the calculation, and a handler that leaves the unit in disorder.
  const std::function<void()> failures[] = {
      [this] {
        form_.Edit8->SetText("2");
        form_.Edit3->SetText("0");
        form_.Edit4->SetText("1");
        ClickCalcola();
      },
      [this] {
        form_.Button2->OnClick = [] {
          SetX87ControlWord(0x027F);  // 53-bit precision, every exception masked
          volatile Real zero = 0;
          volatile Real quotient = zero / zero;  // raises the invalid-operation flag
          static_cast<void>(quotient);
          throw EInvalidOp();
        };
        ClickCalcola();
      },
  };
  for (std::size_t i = 0; i < std::size(failures); ++i) {
    SeenBox seen;
    WhenTheBoxIsShown(seen, Qt::Key_Return);
    failures[i]();
    EXPECT_EQ("Invalid floating point operation.", seen.text) << "failure " << i;
    // Qt's own double arithmetic raises SSE flags between any two clicks; what must be clean
    // when the next calculation starts is the rest.
    bool clean = false;
    form_.Button2->OnClick = [&clean] {
      _mm_setcsr(_mm_getcsr() & ~0x3Fu);
      clean = FloatEnvironmentIsStandard();
    };
    ClickCalcola();
    EXPECT_TRUE(clean) << "failure " << i;
  }
}

}  // namespace
}  // namespace integrale
