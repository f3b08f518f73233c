#include "commands/calculate_command.h"

#include "engine/integrand_choices.h"
#include "engine/quadrature.h"
#include "numtext/number_text.h"

namespace integrale {

namespace {

QuitRequestHook quit_request_hook = nullptr;

// Steps 6 and 7. The evaluator shows Edit1 only for x^n before every evaluation: always the same
// store, so it is made once, before the first evaluation. Another integrand has no Edit1 to show.
void RunRules(const CaseIntegrand& integrand, CalculatorFields& fields, CalculatorValues& values,
              NodeNote& note) {
  const bool exponent_visible = integrand.TakesExponent();
  const auto show_exponent = [&fields, exponent_visible] {
    fields.Edit1Visible = exponent_visible;
  };
  const CaseKernel kernel = integrand.Kernel();
  values.ClosedResult = RunCaseRule(CaseRule::kClosed, kernel, values.LowerBound, values.UpperBound,
                                    values.StepCount, note, show_exponent);
  values.OpenResult = RunCaseRule(CaseRule::kOpen, kernel, values.LowerBound, values.UpperBound,
                                  values.StepCount, note, show_exponent);
}

void DefaultIfEmpty(std::string& text, const char* default_text) {
  if (text.empty()) {
    text = default_text;
  }
}

}  // namespace

CaseIntegrand ReadChoice(CalculatorFields& fields, CalculatorValues& values) {
  // 1. The exponent is read for every choice, so a bad one stops even an unused calculation.
  DefaultIfEmpty(fields.Edit1, "0");
  values.Exponent = ParseIntegerText(fields.Edit1);

  // 2. The field shows the choice actually used: "7" becomes "5", "03" becomes "3".
  DefaultIfEmpty(fields.Edit8, "1");
  const std::int32_t choice = ParseIntegerText(fields.Edit8);
  values.FunctionChoice = ClampChoice(choice);
  fields.Edit8 = FormatIntegerText(values.FunctionChoice);
  return CaseIntegrand::OfChoice(values.FunctionChoice, values.Exponent);
}

void ReadLimits(CalculatorFields& fields, CalculatorValues& values) {
  // 3, 4. The limits have no default: an empty field is a conversion error.
  values.LowerBound = ParseRealText(fields.Edit3);
  values.UpperBound = ParseRealText(fields.Edit4);

  // 5. No range check: zero and negative counts go on to the rules.
  DefaultIfEmpty(fields.Edit5, "4");
  values.StepCount = ParseIntegerText(fields.Edit5);
}

void CalculateOn(const CaseIntegrand& integrand, CalculatorFields& fields, CalculatorValues& values,
                 NodeNote& note) {
  ReadLimits(fields, values);

  // 6, 7.
  RunRules(integrand, fields, values, note);

  // 8-10. The combination is formed only after T and M are shown, so its overflow leaves them.
  fields.Edit2 = FormatRealText(values.ClosedResult);
  fields.Edit6 = FormatRealText(values.OpenResult);
  values.InterpolatedResult = InterpolatedValue(values.ClosedResult, values.OpenResult);
  fields.Edit7 = FormatRealText(values.InterpolatedResult);
}

void CalculateNotingNodes(CalculatorFields& fields, CalculatorValues& values, NodeNote& note) {
  const CaseIntegrand integrand = ReadChoice(fields, values);
  CalculateOn(integrand, fields, values, note);

  // 11.
  if (!integrand.TakesExponent()) {
    fields.Edit1.clear();
    fields.Edit1Visible = true;
  }
}

void Calculate(CalculatorFields& fields, CalculatorValues& values) {
  NodeNote unused;
  CalculateNotingNodes(fields, values, unused);
}

void SetQuitRequestHook(QuitRequestHook hook) {
  quit_request_hook = hook;
}

void RequestQuit() {
  if (quit_request_hook != nullptr) {
    quit_request_hook();
  }
}

void Button1Click() {
  RequestQuit();
}

}  // namespace integrale
