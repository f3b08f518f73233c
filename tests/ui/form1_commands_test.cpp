// The commands through the window: clicks on the real "Calcola" leave the window's texts and
// Edit1's visibility exactly as the command leaves the fields, also when it fails; and every
// field shows the start of its text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/event_border.h"
#include "tests/support/error_of.h"
#include "ui/form1.h"

namespace integrale {
namespace {

using testing::ErrorOf;

// What the user types before a click, by field name; a field not named is left as it is.
using Typed = std::map<std::string, std::string, std::less<>>;

// The clicks of one case run in order on the same window, so a later click starts from the texts,
// visibility and values the earlier one left, and its Typed needs to name only what changes. An
// empty Typed still makes a click, on the fields as they stand.
struct CommandCase {
  const char* name;
  std::vector<Typed> clicks;
};

const CommandCase kCases[] = {
    {"fresh window", {Typed{}}},
    {"quarter circle", {Typed{{"Edit3", "0"}, {"Edit4", "2"}}}},
    {"choice above 5 is x^n",
     {Typed{{"Edit8", "9"}, {"Edit1", "3"}, {"Edit3", "0"}, {"Edit4", "1"}}}},
    {"sinc at zero", {Typed{{"Edit8", "2"}, {"Edit3", "0"}, {"Edit4", "1"}}}},
    {"no steps", {Typed{{"Edit3", "1"}, {"Edit4", "2"}, {"Edit5", "0"}}}},
    {"bad exponent", {Typed{{"Edit1", "abc"}, {"Edit3", "0"}, {"Edit4", "1"}}}},
    {"typed results are overwritten",
     {Typed{{"Edit3", "-1"}, {"Edit4", "1"}, {"Edit2", "x"}, {"Edit6", "y"}, {"Edit7", "z"}}}},
    {"shown again after a failed evaluation",
     {Typed{{"Edit8", "2"}, {"Edit3", "0"}, {"Edit4", "1"}}, Typed{{"Edit3", "0.5"}}}},
    {"a long result shows its first digits",
     {Typed{{"Edit8", "3"}, {"Edit3", "0"}, {"Edit4", "-1.23456789012345E-1000"}}}},
    {"overflow keeps the old results",
     {Typed{{"Edit8", "5"}, {"Edit1", "2"}, {"Edit3", "0"}, {"Edit4", "1"}},
      Typed{{"Edit1", "4000"}, {"Edit4", "1e10"}}}},
};

// Goes by kFieldTable rather than by the typed names, so a name in a case that the table lacks is
// passed over silently. The map's std::less<> lets find take field.Name without building a
// std::string.
void Type(CalculatorFields& fields, const Typed& typed) {
  for (const FieldDescription& field : kFieldTable) {
    if (const auto text = typed.find(field.Name); text != typed.end()) {
      fields.*field.Text = text->second;
    }
  }
}

// The counterpart for the window. It must set the same fields as the overload above, or the two
// sides of the comparison start from different input.
void Type(TForm1& form, const Typed& typed) {
  for (const FieldDescription& field : kFieldTable) {
    if (const auto text = typed.find(field.Name); text != typed.end()) {
      form.Find<TEdit>(std::string(field.Name))->SetText(text->second);
    }
  }
}

// Every field's text, and whether Edit1 is shown.
std::string Shown(const TForm1& form) {
  std::string shown = form.Edit1->Visible() ? "Edit1 shown" : "Edit1 hidden";
  for (const FieldDescription& field : kFieldTable) {
    shown +=
        " " + std::string(field.Name) + "=" + form.Find<TEdit>(std::string(field.Name))->Text();
  }
  return shown;
}

// Must build its text exactly as the overload for the window does, in the table's order and with
// the same separators, because the test compares the two strings whole.
std::string Shown(const CalculatorFields& fields) {
  std::string shown = fields.Edit1Visible ? "Edit1 shown" : "Edit1 hidden";
  for (const FieldDescription& field : kFieldTable) {
    shown += " " + std::string(field.Name) + "=" + fields.*field.Text;
  }
  return shown;
}

// The fields whose cursor is not at the start of the text, with its place: a field narrower than
// its text shows the part around the cursor, and a result must show its leading digits.
std::string CursorsPastTheStart(const TForm1& form) {
  // Stays empty when every cursor is at 0; a cursor after the 16th character of Edit2 would add "
  // Edit2@16".
  std::string past;
  for (const FieldDescription& field : kFieldTable) {
    const auto* edit =
        qobject_cast<const QLineEdit*>(form.Find<TEdit>(std::string(field.Name))->Widget());
    if (edit->cursorPosition() != 0) {
      past += " " + std::string(field.Name) + "@" + std::to_string(edit->cursorPosition());
    }
  }
  return past;
}

// Runs each case twice in step: Calculate on plain fields gives the expected state, and a mouse
// click on the window must reach the same one. Both sides keep their state from click to click.
TEST(Form1Commands, CalcolaLeavesTheWindowAsTheCommandLeavesItsFields) {
  for (const CommandCase& c : kCases) {
    TForm1 form;
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget())) << c.name;
    std::string reported;
    // The bare throw rethrows the exception being handled, so this works only because the hook is
    // called while that exception is still active. ErrorOf then turns it into text comparable with
    // the direct call's.
    SetOnException([&reported] { reported = ErrorOf([] { throw; }); });

    CalculatorFields fields;
    CalculatorValues values;
    for (std::size_t click = 0; click < c.clicks.size(); ++click) {
      const std::string step = std::string(c.name) + ", click " + std::to_string(click + 1);
      Type(fields, c.clicks[click]);
      const std::string error = ErrorOf([&] { Calculate(fields, values); });

      Type(form, c.clicks[click]);
      // Without this, an error from an earlier click would still be there after a click that
      // reports nothing.
      reported.clear();
      QTest::mouseClick(form.Button2->Widget(), Qt::LeftButton);

      EXPECT_EQ(error, reported) << step;
      EXPECT_EQ(Shown(fields), Shown(form)) << step;
      EXPECT_EQ("", CursorsPastTheStart(form)) << step;
      EXPECT_EQ(values.ClosedResult, form.Values.ClosedResult) << step;
      EXPECT_EQ(values.OpenResult, form.Values.OpenResult) << step;
      EXPECT_EQ(values.FunctionChoice, form.Values.FunctionChoice) << step;
    }
    // The hook refers to reported, a local of this iteration, so it must be removed before the
    // next case.
    SetOnException(nullptr);
  }
}

// The shape of the cursor that covers every window now; ArrowCursor stands for none.
Qt::CursorShape OverrideCursor() {
  // Qt returns null when no override is set. An override that is itself an arrow would look the
  // same here, so the test below checks for null directly after the press.
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor == nullptr ? Qt::ArrowCursor : cursor->shape();
}

TEST(Form1Commands, TheBusyCursorCoversTheWindowWhileTheRulesRun) {
  struct Case {
    const char* name;
    Typed typed;
    const char* error;
  };
  const Case cases[] = {
      {"success", {{"Edit3", "0"}, {"Edit4", "2"}}, ""},
      {"error", {{"Edit8", "2"}, {"Edit3", "0"}, {"Edit4", "1"}}, testing::kInvalidOp},
  };
  for (const Case& c : cases) {
    // Both start at shapes the checks do not expect, so a calculation or an error report that
    // never runs cannot pass for a right cursor.
    Qt::CursorShape during = Qt::ArrowCursor;
    Qt::CursorShape at_report = Qt::BlankCursor;
    // Samples the cursor inside the press, before the real calculation, which may throw.
    TForm1 form([&during](CalculatorFields& fields, CalculatorValues& values) {
      during = OverrideCursor();
      Calculate(fields, values);
    });
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget())) << c.name;
    std::string reported;
    SetOnException([&] {
      at_report = OverrideCursor();
      reported = ErrorOf([] { throw; });
    });
    Type(form, c.typed);
    QTest::mouseClick(form.Button2->Widget(), Qt::LeftButton);
    SetOnException(nullptr);
    EXPECT_EQ(Qt::WaitCursor, during) << c.name;
    EXPECT_EQ(nullptr, QApplication::overrideCursor()) << c.name << ": after the press";
    EXPECT_EQ(c.error, reported) << c.name;
    // On success the hook never runs and at_report keeps its BlankCursor, so the shape is checked
    // only after an error.
    if (!reported.empty()) {
      EXPECT_EQ(Qt::ArrowCursor, at_report) << c.name << ": the error box would show it";
    }
  }
}

TEST(Form1Commands, EsciRequestsTheQuit) {
  // Static, so that the lambda can count without a capture.
  static int requests = 0;
  SetQuitRequestHook([] { ++requests; });
  TForm1 form;
  form.Show();
  QTest::mouseClick(form.Button1->Widget(), Qt::LeftButton);
  EXPECT_EQ(1, requests);
  // The click only calls the hook; the window itself stays open.
  EXPECT_TRUE(form.Widget()->isVisible());
  SetQuitRequestHook(nullptr);
}

}  // namespace
}  // namespace integrale
