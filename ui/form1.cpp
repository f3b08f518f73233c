#include "ui/form1.h"

#include <string>
#include <utility>

#include "platform/screen_cursor.h"
#include "ui/form1_definition.h"

namespace integrale {

namespace {

void SetTextIfChanged(TEdit& edit, const std::string& text) {
  // An unchanged field keeps its cursor and selection.
  if (edit.Text() != text) {
    edit.SetText(text);
  }
}

// The three results as a screen reader speaks them, in the fields' own texts and so with the
// decimal mark shown there.
std::string ResultsInWords(const CalculatorFields& fields) {
  return "Formula chiusa " + fields.Edit2 + "; formula aperta " + fields.Edit6 +
         "; valore interpolato " + fields.Edit7;
}

}  // namespace

TForm1::TForm1(Calculation calculation)
    : TForm(Form1Definition()), calculation_(std::move(calculation)) {
  ConnectHandler("Button1Click", [this] { Button1Click(); });
  ConnectHandler("Button2Click", [this] { Button2Click(); });
  TieLabelsToFields();
}

TEdit& TForm1::EditOf(const FieldDescription& field) const {
  return *Find<TEdit>(std::string(field.Name));
}

void TForm1::TieLabelsToFields() {
  for (const FieldDescription& field : kFieldTable) {
    Find<TLabel>(std::string(field.Label))->SetFocusControl(EditOf(field));
  }
}

CalculatorFields TForm1::ReadFields() const {
  CalculatorFields fields;
  for (const FieldDescription& field : kFieldTable) {
    fields.*field.Text = EditOf(field).Text();
  }
  fields.Edit1Visible = Edit1->Visible();
  return fields;
}

void TForm1::WriteFields(const CalculatorFields& fields) {
  for (const FieldDescription& field : kFieldTable) {
    SetTextIfChanged(EditOf(field), fields.*field.Text);
  }
  Edit1->SetVisible(fields.Edit1Visible);
}

void TForm1::Button2Click() {
  CalculatorFields fields = ReadFields();
  try {
    // A press can last minutes (N = 2147483647): the window must not look dead meanwhile. The
    // calculation stays on this thread, so keys and clicks made meanwhile wait for its end.
    const TScreenCursor busy(TCursor::crHourGlass);
    calculation_(fields, Values);
  } catch (...) {
    WriteFields(fields);
    throw;
  }
  WriteFields(fields);
  // After an error the box is what is heard.
  Announce(ResultsInWords(fields));
}

void TForm1::Button1Click() {
  integrale::Button1Click();
}

}  // namespace integrale
