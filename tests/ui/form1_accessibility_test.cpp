// The main window as a screen reader meets it through Qt's accessibility: a frame named by its
// caption, each field named in words and tied to the label beside it, which bears the same words,
// the five functions described in words, the buttons named by their captions, and the results
// announced after each calculation.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QObject>
#include <QWidget>
#include <set>
#include <string>
#include <vector>

#include "base/errors.h"
#include "platform/qt_convert.h"
#include "ui/form1.h"

namespace integrale {
namespace {

QAccessibleInterface* Accessible(const TControl& control) {
  return QAccessible::queryAccessibleInterface(control.Widget());
}

std::string Said(const QAccessibleInterface* accessible, QAccessible::Text kind) {
  return qt::FromQString(accessible->text(kind));
}

// The names of the controls at the other end of the relation. Qt names a relation by what the
// other control is to this one: a field's Label is the label that names it, a label's Labelled
// the field it names (AT-SPI's labelled-by and label-for).
std::vector<std::string> Related(const QAccessibleInterface* accessible,
                                 QAccessible::Relation relation) {
  std::vector<std::string> names;
  for (const auto& [other, kind] : accessible->relations(relation)) {
    names.push_back(qt::FromQString(other->object()->objectName()));
  }
  return names;
}

TEST(Form1Accessibility, TheWindowIsAFrameNamedByItsCaption) {
  TForm1 form;
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.Widget());
  EXPECT_EQ(QAccessible::Window, window->role());
  EXPECT_EQ("INTEGRALE", Said(window, QAccessible::Name));
  EXPECT_FALSE(window->state().disabled);
}

TEST(Form1Accessibility, EachFieldIsNamedInWordsAndTiedToItsLabel) {
  TForm1 form;
  std::set<std::string> names;
  std::set<std::string> tied_labels;
  for (const FieldDescription& field : kFieldTable) {
    const std::string name(field.Name);
    const QAccessibleInterface* edit = Accessible(*form.Find<TEdit>(name));
    const QAccessibleInterface* label = Accessible(*form.Find<TLabel>(std::string(field.Label)));
    EXPECT_EQ(QAccessible::EditableText, edit->role()) << name;
    const std::string said = Said(edit, QAccessible::Name);
    EXPECT_FALSE(said.empty()) << name;
    // The signs of the captions, which a screen reader reads out one by one.
    EXPECT_EQ(std::string::npos, said.find_first_of("=[]()")) << name << ": " << said;
    EXPECT_EQ(std::string::npos, said.find("..")) << name << ": " << said;
    names.insert(said);
    // Orca speaks a labelled field by its label's name; the caption on the screen stays.
    EXPECT_EQ(said, Said(label, QAccessible::Name)) << name;
    EXPECT_EQ(std::vector<std::string>{std::string(field.Label)}, Related(edit, QAccessible::Label))
        << name;
    EXPECT_EQ(std::vector<std::string>{name}, Related(label, QAccessible::Labelled)) << name;
    tied_labels.insert(std::string(field.Label));
  }
  EXPECT_EQ(kFieldTable.size(), names.size()) << "two fields share a name";
  for (const auto& control : form.Controls()) {
    if (dynamic_cast<const TLabel*>(control.get()) != nullptr &&
        !tied_labels.contains(control->Name())) {
      EXPECT_TRUE(Related(Accessible(*control), QAccessible::Labelled).empty()) << control->Name();
    }
  }
}

TEST(Form1Accessibility, TheFunctionFieldDescribesTheFiveFunctionsInWords) {
  TForm1 form;
  const std::string description = Said(Accessible(*form.Edit8), QAccessible::Description);
  std::vector<std::string> items;
  for (std::size_t start = 0; start <= description.size();) {
    const std::size_t end = std::min(description.find("; ", start), description.size());
    items.push_back(description.substr(start, end - start));
    start = end + 2;
  }
  // Word for word, as the engine's description of the functions gives the words.
  EXPECT_EQ(
      "1, radice quadrata di 4 meno x al quadrato; 2, seno di x diviso x; 3, esponenziale di meno "
      "x al quadrato; 4, arcotangente di x diviso logaritmo naturale di 2 più x al quadrato; 5, x "
      "elevato alla n",
      description);
  ASSERT_EQ(5U, items.size()) << description;
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(std::to_string(i + 1) + ", ", items[i].substr(0, 3)) << items[i];
    EXPECT_EQ(std::string::npos, items[i].find_first_of("()*/^-+[]")) << items[i];
  }
  // Only the function field has one.
  for (const FieldDescription& field : kFieldTable) {
    if (field.Name != "Edit8") {
      EXPECT_EQ("", Said(Accessible(*form.Find<TEdit>(std::string(field.Name))),
                         QAccessible::Description))
          << field.Name;
    }
  }
}

TEST(Form1Accessibility, TheButtonsAreNamedByTheirCaptions) {
  TForm1 form;
  for (const TButton* button : {form.Button1, form.Button2}) {
    const QAccessibleInterface* accessible = Accessible(*button);
    EXPECT_EQ(QAccessible::Button, accessible->role()) << button->Name();
    EXPECT_EQ(button->Caption(), Said(accessible, QAccessible::Name)) << button->Name();
  }
}

// What each press of Calcola announces: a notification in a status bar of the frame, both
// outside its tree of controls, named by the three results in the fields' own texts and so with
// their decimal mark; nothing after a failed calculation, whose error box is what is heard. (The
// offscreen platform has no screen reader to send the announcement's event to; the end-to-end
// test hears it through Orca.)
std::string Announced(const TForm1& form) {
  auto* notice = form.Widget()->findChild<QObject*>("AnnouncementNotice");
  QAccessibleInterface* said = QAccessible::queryAccessibleInterface(notice);
  EXPECT_EQ(QAccessible::Notification, said->role());
  EXPECT_EQ(QAccessible::StatusBar, said->parent()->role());
  EXPECT_EQ(form.Widget(), said->parent()->parent()->object());
  return Said(said, QAccessible::Name);
}

TEST(Form1Accessibility, EachCalculationAnnouncesItsResults) {
  struct AnnouncementCase {
    const char* name;
    TForm1::Calculation calculation;
    const char* want;
  };
  const AnnouncementCase cases[] = {
      {"the README's case",
       [](CalculatorFields& fields, CalculatorValues& values) {
         fields.Edit8 = "3";
         fields.Edit3 = "-1";
         fields.Edit4 = "1";
         fields.Edit5 = "10";
         Calculate(fields, values);
       },
       "Formula chiusa 1.48873667952733; formula aperta 1.49610650499966; valore interpolato "
       "1.49364989650889"},
      {"a comma for the decimal mark",
       [](CalculatorFields& fields, CalculatorValues&) {
         fields.Edit2 = "1,5";
         fields.Edit6 = "2,25";
         fields.Edit7 = "-3,5E-10";
       },
       "Formula chiusa 1,5; formula aperta 2,25; valore interpolato -3,5E-10"},
      {"a failed calculation",
       [](CalculatorFields& fields, CalculatorValues&) {
         fields.Edit2 = "1";
         throw Exception("Invalid floating point operation");
       },
       ""},
  };
  for (const AnnouncementCase& each : cases) {
    TForm1 form(each.calculation);
    EXPECT_EQ("", Announced(form)) << each.name << ": before the press";
    try {
      form.Button2Click();
    } catch (const Exception&) {
    }
    EXPECT_EQ(each.want, Announced(form)) << each.name;
  }
}

}  // namespace
}  // namespace integrale
