#include "commands/calculate_command.h"

#include "engine/integrand_kernels.h"
#include "engine/integrand_rules.h"
#include "engine/quadrature.h"
#include "numtext/number_text.h"

namespace integrale {

namespace {

QuitRequestHook quit_request_hook = nullptr;

// Steps 6 and 7 for one integrand. The evaluator shows Edit1 only for x^n before every
// evaluation: always the same store, so it is made once, before the first evaluation.
template <class Kernel>
void RunRules(CalculatorFields& fields, CalculatorValues& values, const Kernel& kernel) {
  const bool exponent_visible = values.FunctionChoice == 5;
  const auto show_exponent = [&fields, exponent_visible] {
    fields.Edit1Visible = exponent_visible;
  };
  values.ClosedResult = ClosedTrapezoidOf(values.LowerBound, values.UpperBound, values.StepCount,
                                          kernel, show_exponent);
  values.OpenResult =
      OpenMidpointOf(values.LowerBound, values.UpperBound, values.StepCount, kernel, show_exponent);
}

void RunRulesOnChoice(CalculatorFields& fields, CalculatorValues& values, std::int32_t exponent) {
  switch (values.FunctionChoice) {
    case 1:
      return RunRules(fields, values, RootKernel{});
    case 2:
      return RunRules(fields, values, SincKernel{});
    case 3:
      return RunRules(fields, values, GaussKernel{});
    case 4:
      return RunRules(fields, values, AtanLogKernel{});
    default:
      return RunRules(fields, values, PowerKernel{exponent});
  }
}

void DefaultIfEmpty(std::string& text, const char* default_text) {
  if (text.empty()) {
    text = default_text;
  }
}

}  // namespace

void Calculate(CalculatorFields& fields, CalculatorValues& values) {
  // 1. The exponent is read for every choice, so a bad one stops even an unused calculation.
  DefaultIfEmpty(fields.Edit1, "0");
  const std::int32_t exponent = ParseIntegerText(fields.Edit1);

  // 2. The field shows the choice actually used: "7" becomes "5", "03" becomes "3".
  DefaultIfEmpty(fields.Edit8, "1");
  const std::int32_t choice = ParseIntegerText(fields.Edit8);
  values.FunctionChoice = choice < 1 ? 1 : (choice > 5 ? 5 : choice);
  fields.Edit8 = FormatIntegerText(values.FunctionChoice);

  // 3, 4. The limits have no default: an empty field is a conversion error.
  values.LowerBound = ParseRealText(fields.Edit3);
  values.UpperBound = ParseRealText(fields.Edit4);

  // 5. No range check: zero and negative counts go on to the rules.
  DefaultIfEmpty(fields.Edit5, "4");
  values.StepCount = ParseIntegerText(fields.Edit5);

  // 6, 7.
  RunRulesOnChoice(fields, values, exponent);

  // 8-10. The combination is formed only after T and M are shown, so its overflow leaves them.
  fields.Edit2 = FormatRealText(values.ClosedResult);
  fields.Edit6 = FormatRealText(values.OpenResult);
  fields.Edit7 = FormatRealText(InterpolatedValue(values.ClosedResult, values.OpenResult));

  // 11.
  if (values.FunctionChoice < 5) {
    fields.Edit1.clear();
    fields.Edit1Visible = true;
  }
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
