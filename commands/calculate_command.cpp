#include "commands/calculate_command.h"

#include <type_traits>
#include <variant>

#include "engine/integrand_choices.h"
#include "engine/integrand_rules.h"
#include "engine/quadrature.h"
#include "numtext/number_text.h"

namespace integrale {

namespace {

QuitRequestHook quit_request_hook = nullptr;

// Steps 6 and 7. The evaluator shows Edit1 only for x^n before every evaluation: always the same
// store, so it is made once, before the first evaluation.
void RunRules(CalculatorFields& fields, CalculatorValues& values, NodeNote& note) {
  const bool exponent_visible = ChoiceOf(values.FunctionChoice).takes_exponent;
  const auto show_exponent = [&fields, exponent_visible] {
    fields.Edit1Visible = exponent_visible;
  };
  std::visit(
      [&](const auto& kernel) {
        const NotingKernel<std::decay_t<decltype(kernel)>> f{kernel, &note};
        values.ClosedResult = ClosedTrapezoidOf(values.LowerBound, values.UpperBound,
                                                values.StepCount, f, show_exponent);
        values.OpenResult = OpenMidpointOf(values.LowerBound, values.UpperBound, values.StepCount,
                                           f, show_exponent);
      },
      ChoiceOf(values.FunctionChoice).kernel(values.Exponent));
}

void DefaultIfEmpty(std::string& text, const char* default_text) {
  if (text.empty()) {
    text = default_text;
  }
}

}  // namespace

void CalculateNotingNodes(CalculatorFields& fields, CalculatorValues& values, NodeNote& note) {
  // 1. The exponent is read for every choice, so a bad one stops even an unused calculation.
  DefaultIfEmpty(fields.Edit1, "0");
  values.Exponent = ParseIntegerText(fields.Edit1);

  // 2. The field shows the choice actually used: "7" becomes "5", "03" becomes "3".
  DefaultIfEmpty(fields.Edit8, "1");
  const std::int32_t choice = ParseIntegerText(fields.Edit8);
  values.FunctionChoice = ClampChoice(choice);
  fields.Edit8 = FormatIntegerText(values.FunctionChoice);

  // 3, 4. The limits have no default: an empty field is a conversion error.
  values.LowerBound = ParseRealText(fields.Edit3);
  values.UpperBound = ParseRealText(fields.Edit4);

  // 5. No range check: zero and negative counts go on to the rules.
  DefaultIfEmpty(fields.Edit5, "4");
  values.StepCount = ParseIntegerText(fields.Edit5);

  // 6, 7.
  RunRules(fields, values, note);

  // 8-10. The combination is formed only after T and M are shown, so its overflow leaves them.
  fields.Edit2 = FormatRealText(values.ClosedResult);
  fields.Edit6 = FormatRealText(values.OpenResult);
  values.InterpolatedResult = InterpolatedValue(values.ClosedResult, values.OpenResult);
  fields.Edit7 = FormatRealText(values.InterpolatedResult);

  // 11.
  if (!ChoiceOf(values.FunctionChoice).takes_exponent) {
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
