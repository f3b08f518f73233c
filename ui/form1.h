// TForm1: the main window, built from its definition, with its two commands.
#pragma once

#include <functional>

#include "commands/calculate_command.h"
#include "platform/form.h"

namespace integrale {

class TForm1 : public TForm {
 public:
  // The calculation that "Calcola" runs on the fields: Calculate, or a test's wrapper of it.
  using Calculation = std::function<void(CalculatorFields&, CalculatorValues&)>;
  explicit TForm1(Calculation calculation = Calculate);

  // The 22 controls, in the order the class declares them.
  TLabel* const Label1 = Find<TLabel>("Label1");
  TEdit* const Edit2 = Find<TEdit>("Edit2");
  TButton* const Button1 = Find<TButton>("Button1");
  TLabel* const Label3 = Find<TLabel>("Label3");
  TButton* const Button2 = Find<TButton>("Button2");
  TLabel* const Label4 = Find<TLabel>("Label4");
  TLabel* const Label5 = Find<TLabel>("Label5");
  TLabel* const Label6 = Find<TLabel>("Label6");
  TEdit* const Edit3 = Find<TEdit>("Edit3");
  TEdit* const Edit4 = Find<TEdit>("Edit4");
  TLabel* const Label7 = Find<TLabel>("Label7");
  TEdit* const Edit5 = Find<TEdit>("Edit5");
  TLabel* const Label8 = Find<TLabel>("Label8");
  TLabel* const Label9 = Find<TLabel>("Label9");
  TEdit* const Edit6 = Find<TEdit>("Edit6");
  TLabel* const Label10 = Find<TLabel>("Label10");
  TEdit* const Edit7 = Find<TEdit>("Edit7");
  TLabel* const Label11 = Find<TLabel>("Label11");
  TLabel* const Label12 = Find<TLabel>("Label12");
  TEdit* const Edit8 = Find<TEdit>("Edit8");
  TLabel* const Label2 = Find<TLabel>("Label2");
  TEdit* const Edit1 = Find<TEdit>("Edit1");

  // The six values, all zero in a fresh window; only Button2Click writes them.
  CalculatorValues Values;

  // "Calcola": the window's texts through Calculate and back, with the busy cursor over the
  // window while it runs. The texts and Edit1's visibility are written back also when the
  // calculation fails, as far as it got; the error then goes on to the application's report,
  // with the cursor already restored. After a calculation a screen reader speaks the three
  // results ("Formula chiusa …; formula aperta …; valore interpolato …"), the focus staying where
  // it is.
  void Button2Click();
  // "ESCI".
  void Button1Click();

 private:
  TEdit& EditOf(const FieldDescription& field) const;
  CalculatorFields ReadFields() const;
  void WriteFields(const CalculatorFields& fields);
  void TieLabelsToFields();

  Calculation calculation_;
};

}  // namespace integrale
