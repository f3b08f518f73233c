#include "ui/form1.h"

#include <utility>

#include "ui/form1_definition.h"

namespace integrale {

namespace {

void SetTextIfChanged(TEdit& edit, const std::string& text) {
  // An unchanged field keeps its cursor and selection.
  if (edit.Text() != text) {
    edit.SetText(text);
  }
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

}  // namespace

TForm1::TForm1() : TForm(Form1Definition()) {
  ConnectHandler("Button1Click", [this] { Button1Click(); });
  ConnectHandler("Button2Click", [this] { Button2Click(); });
  NameFieldsAfterLabels();
}

void TForm1::NameFieldsAfterLabels() {
  const std::pair<TEdit*, TLabel*> pairs[] = {
      {Edit8, Label12}, {Edit1, Label2}, {Edit3, Label5}, {Edit4, Label6},
      {Edit5, Label7},  {Edit2, Label3}, {Edit6, Label9}, {Edit7, Label10},
  };
  for (const auto& [edit, label] : pairs) {
    edit->SetAccessibleName(Trimmed(label->Caption()));
  }
}

CalculatorFields TForm1::ReadFields() const {
  CalculatorFields fields;
  fields.Edit8 = Edit8->Text();
  fields.Edit1 = Edit1->Text();
  fields.Edit3 = Edit3->Text();
  fields.Edit4 = Edit4->Text();
  fields.Edit5 = Edit5->Text();
  fields.Edit2 = Edit2->Text();
  fields.Edit6 = Edit6->Text();
  fields.Edit7 = Edit7->Text();
  fields.Edit1Visible = Edit1->Visible();
  return fields;
}

void TForm1::WriteFields(const CalculatorFields& fields) {
  SetTextIfChanged(*Edit8, fields.Edit8);
  SetTextIfChanged(*Edit1, fields.Edit1);
  SetTextIfChanged(*Edit3, fields.Edit3);
  SetTextIfChanged(*Edit4, fields.Edit4);
  SetTextIfChanged(*Edit5, fields.Edit5);
  SetTextIfChanged(*Edit2, fields.Edit2);
  SetTextIfChanged(*Edit6, fields.Edit6);
  SetTextIfChanged(*Edit7, fields.Edit7);
  Edit1->SetVisible(fields.Edit1Visible);
}

void TForm1::Button2Click() {
  CalculatorFields fields = ReadFields();
  try {
    Calculate(fields, Values);
  } catch (...) {
    WriteFields(fields);
    throw;
  }
  WriteFields(fields);
}

void TForm1::Button1Click() {
  integrale::Button1Click();
}

}  // namespace integrale
