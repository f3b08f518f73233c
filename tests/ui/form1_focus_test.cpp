// The focus in the main window: where it starts, the tab cycle, the keys that press a focused
// button, and keys in a field that press nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/qt_convert.h"
#include "ui/form1.h"

namespace integrale {
namespace {

// Without a focused widget the answer is "(none)", so a comparison fails with a readable name
// instead of dereferencing null.
std::string FocusName() {
  const QWidget* focus = QApplication::focusWidget();
  return focus == nullptr ? "(none)" : qt::FromQString(focus->objectName());
}

// Qt reports a focus widget only in an active window, so each test must wait here before it reads
// the focus or sends keys. The function returns void because ASSERT_TRUE leaves it with a bare
// return.
void ShowActive(TForm1& form) {
  form.Show();
  form.Widget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
}

TEST(Form1Focus, StartsOnTheClosedRuleResult) {
  TForm1 form;
  ShowActive(form);
  EXPECT_EQ("Edit2", FocusName());
}

TEST(Form1Focus, TabCycle) {
  struct Case {
    const char* name;
    bool edit1_visible;
    Qt::Key key;
    // The names after each key press, without the starting one. Each list ends on Edit2, where the
    // focus began, which proves that the cycle closes.
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"forward",
       true,
       Qt::Key_Tab,
       {"Button1", "Button2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit1",
        "Edit2"}},
      {"backward",
       true,
       Qt::Key_Backtab,
       {"Edit1", "Edit8", "Edit7", "Edit6", "Edit5", "Edit4", "Edit3", "Button2", "Button1",
        "Edit2"}},
      {"hidden Edit1 skipped",
       false,
       Qt::Key_Tab,
       {"Button1", "Button2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit2"}},
  };
  for (const Case& c : cases) {
    TForm1 form;
    // Hidden before the window is shown, so the whole cycle runs without it: nine stops instead of
    // ten.
    form.Edit1->SetVisible(c.edit1_visible);
    ShowActive(form);
    std::vector<std::string> got;
    for (std::size_t i = 0; i < c.want.size(); ++i) {
      // The key goes to whichever widget has the focus now, so each press continues from where the
      // last one led.
      QTest::keyClick(QApplication::focusWidget(), c.key);
      got.push_back(FocusName());
    }
    EXPECT_EQ(c.want, got) << c.name;
  }
}

TEST(Form1Focus, EnterAndEscapeInAFieldPressNothing) {
  // Static, so that the lambda given to the hook can change it without capturing anything.
  static int quit_requests = 0;
  SetQuitRequestHook([] { ++quit_requests; });
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    TForm1 form;
    ShowActive(form);
    // Limits are filled in so that a calculation, if one were started, would have something to
    // work on and leave its trace in the choice field.
    form.Edit3->SetText("0");
    form.Edit4->SetText("2");
    form.Edit3->Widget()->setFocus();
    QTest::keyClick(form.Edit3->Widget(), key);
    // A calculation would have written "1" into the empty choice field.
    EXPECT_EQ("", form.Edit8->Text()) << key;
    EXPECT_EQ(0, quit_requests) << key;
    EXPECT_TRUE(form.Widget()->isVisible()) << key;
  }
  // Cleared so that quit requests in later tests do not run this test's counter.
  SetQuitRequestHook(nullptr);
}

TEST(Form1Focus, SpaceReturnAndKeypadEnterPressAFocusedButton) {
  static int quit_requests = 0;
  SetQuitRequestHook([] { ++quit_requests; });
  struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  const Key keys[] = {
      {"Space", Qt::Key_Space, Qt::NoModifier},
      {"Return", Qt::Key_Return, Qt::NoModifier},
      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
  };
  for (const Key& k : keys) {
    TForm1 form;
    ShowActive(form);
    form.Edit3->SetText("0");
    form.Edit4->SetText("2");
    form.Button2->Widget()->setFocus();
    QTest::keyClick(form.Button2->Widget(), k.key, k.modifiers);
    // The limits are 0 and 2 and the other fields are blank. The result equals four trapezoids
    // under Sqrt(4-x*x): 0.5 * (2/2 + 1.93649 + 1.73205 + 1.32288 + 0/2) = 2.99571.
    EXPECT_EQ("2.99570906810244", form.Edit2->Text()) << "Calcola, " << k.name;

    // Reset in each pass, so the 1 expected below belongs to this key alone.
    quit_requests = 0;
    form.Button1->Widget()->setFocus();
    QTest::keyClick(form.Button1->Widget(), k.key, k.modifiers);
    EXPECT_EQ(1, quit_requests) << "ESCI, " << k.name;
  }
  SetQuitRequestHook(nullptr);
}

TEST(Form1Focus, AHeldReturnPressesOnce) {
  static int quit_requests = 0;
  SetQuitRequestHook([] { ++quit_requests; });
  TForm1 form;
  ShowActive(form);
  QWidget* button = form.Button1->Widget();
  button->setFocus();
  // One real press followed by two auto-repeats, as a held key sends them. The events are built by
  // hand because keyClick sends a complete press and release each time.
  for (const bool repeat : {false, true, true}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", repeat);
    QApplication::sendEvent(button, &press);
  }
  // The release is sent before counting, so a button that acted on both press and release would be
  // caught as well.
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(button, &release);
  EXPECT_EQ(1, quit_requests);
  SetQuitRequestHook(nullptr);
}

}  // namespace
}  // namespace integrale
