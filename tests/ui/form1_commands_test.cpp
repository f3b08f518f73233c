// The commands through the window: clicks on the real "Calcola" leave the window's texts and
// Edit1's visibility exactly as the command leaves the fields, also when it fails.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "tests/support/error_of.h"
#include "ui/form1.h"

namespace integrale {
namespace {

using testing::ErrorOf;

// What the user types before a click; a field without a text is left as it is.
struct Typed {
  std::optional<std::string> Edit8{}, Edit1{}, Edit3{}, Edit4{}, Edit5{}, Edit2{}, Edit6{}, Edit7{};
};

struct CommandCase {
  const char* name;
  std::vector<Typed> clicks;
};

const CommandCase kCases[] = {
    {"fresh window", {Typed{}}},
    {"quarter circle", {Typed{.Edit3 = "0", .Edit4 = "2"}}},
    {"choice above 5 is x^n", {Typed{.Edit8 = "9", .Edit1 = "3", .Edit3 = "0", .Edit4 = "1"}}},
    {"sinc at zero", {Typed{.Edit8 = "2", .Edit3 = "0", .Edit4 = "1"}}},
    {"no steps", {Typed{.Edit3 = "1", .Edit4 = "2", .Edit5 = "0"}}},
    {"bad exponent", {Typed{.Edit1 = "abc", .Edit3 = "0", .Edit4 = "1"}}},
    {"typed results are overwritten",
     {Typed{.Edit3 = "-1", .Edit4 = "1", .Edit2 = "x", .Edit6 = "y", .Edit7 = "z"}}},
    {"shown again after a failed evaluation",
     {Typed{.Edit8 = "2", .Edit3 = "0", .Edit4 = "1"}, Typed{.Edit3 = "0.5"}}},
    {"overflow keeps the old results",
     {Typed{.Edit8 = "5", .Edit1 = "2", .Edit3 = "0", .Edit4 = "1"},
      Typed{.Edit1 = "4000", .Edit4 = "1e10"}}},
};

void Type(CalculatorFields& fields, const Typed& typed) {
  const auto type = [](std::string& field, const std::optional<std::string>& text) {
    if (text) {
      field = *text;
    }
  };
  type(fields.Edit8, typed.Edit8);
  type(fields.Edit1, typed.Edit1);
  type(fields.Edit3, typed.Edit3);
  type(fields.Edit4, typed.Edit4);
  type(fields.Edit5, typed.Edit5);
  type(fields.Edit2, typed.Edit2);
  type(fields.Edit6, typed.Edit6);
  type(fields.Edit7, typed.Edit7);
}

void Type(TForm1& form, const Typed& typed) {
  const auto type = [](TEdit* edit, const std::optional<std::string>& text) {
    if (text) {
      edit->SetText(*text);
    }
  };
  type(form.Edit8, typed.Edit8);
  type(form.Edit1, typed.Edit1);
  type(form.Edit3, typed.Edit3);
  type(form.Edit4, typed.Edit4);
  type(form.Edit5, typed.Edit5);
  type(form.Edit2, typed.Edit2);
  type(form.Edit6, typed.Edit6);
  type(form.Edit7, typed.Edit7);
}

std::string Shown(const TForm1& form) {
  return "Edit8=" + form.Edit8->Text() + " Edit1=" + form.Edit1->Text() +
         (form.Edit1->Visible() ? " shown" : " hidden") + " Edit3=" + form.Edit3->Text() +
         " Edit4=" + form.Edit4->Text() + " Edit5=" + form.Edit5->Text() +
         " Edit2=" + form.Edit2->Text() + " Edit6=" + form.Edit6->Text() +
         " Edit7=" + form.Edit7->Text();
}

std::string Shown(const CalculatorFields& fields) {
  return "Edit8=" + fields.Edit8 + " Edit1=" + fields.Edit1 +
         (fields.Edit1Visible ? " shown" : " hidden") + " Edit3=" + fields.Edit3 +
         " Edit4=" + fields.Edit4 + " Edit5=" + fields.Edit5 + " Edit2=" + fields.Edit2 +
         " Edit6=" + fields.Edit6 + " Edit7=" + fields.Edit7;
}

TEST(Form1Commands, CalcolaLeavesTheWindowAsTheCommandLeavesItsFields) {
  for (const CommandCase& c : kCases) {
    TForm1 form;
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget())) << c.name;
    std::string reported;
    TApplication::SetOnException([&reported] { reported = ErrorOf([] { throw; }); });

    CalculatorFields fields;
    CalculatorValues values;
    for (std::size_t click = 0; click < c.clicks.size(); ++click) {
      const std::string step = std::string(c.name) + ", click " + std::to_string(click + 1);
      Type(fields, c.clicks[click]);
      const std::string error = ErrorOf([&] { Calculate(fields, values); });

      Type(form, c.clicks[click]);
      reported.clear();
      QTest::mouseClick(form.Button2->Widget(), Qt::LeftButton);

      EXPECT_EQ(error, reported) << step;
      EXPECT_EQ(Shown(fields), Shown(form)) << step;
      EXPECT_EQ(values.ClosedResult, form.Values.ClosedResult) << step;
      EXPECT_EQ(values.OpenResult, form.Values.OpenResult) << step;
      EXPECT_EQ(values.FunctionChoice, form.Values.FunctionChoice) << step;
    }
    TApplication::SetOnException(nullptr);
  }
}

TEST(Form1Commands, EsciRequestsTheQuit) {
  static int requests = 0;
  SetQuitRequestHook([] { ++requests; });
  TForm1 form;
  form.Show();
  QTest::mouseClick(form.Button1->Widget(), Qt::LeftButton);
  EXPECT_EQ(1, requests);
  EXPECT_TRUE(form.Widget()->isVisible());
  SetQuitRequestHook(nullptr);
}

}  // namespace
}  // namespace integrale
