// The two commands of the main window, on the texts of its fields: free of any window system, so
// that the window, the command-line tool and the tests run the very same steps.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/real.h"
#include "commands/case_integrand.h"
#include "engine/noting_kernel.h"

namespace integrale {

// The texts of the eight edit fields, named as the window names them (their roles are in
// kFieldTable), and whether the exponent field Edit1 is visible (it is in a fresh window).
struct CalculatorFields {
  std::string Edit8;
  std::string Edit1;
  std::string Edit3;
  std::string Edit4;
  std::string Edit5;
  std::string Edit2;
  std::string Edit6;
  std::string Edit7;
  bool Edit1Visible = true;
};

// One edit field: its name in the window, its role, the label beside it, and its text among the
// CalculatorFields. Whatever goes over every field (the window's reading and writing, the tests)
// goes over this table.
struct FieldDescription {
  std::string_view Name;
  std::string_view Role;
  std::string_view Label;
  std::string CalculatorFields::*Text;
};

inline constexpr std::array<FieldDescription, 8> kFieldTable = {{
    {"Edit8", "function choice, 1 to 5", "Label12", &CalculatorFields::Edit8},
    {"Edit1", "exponent n", "Label2", &CalculatorFields::Edit1},
    {"Edit3", "lower limit a", "Label5", &CalculatorFields::Edit3},
    {"Edit4", "upper limit b", "Label6", &CalculatorFields::Edit4},
    {"Edit5", "number of steps N", "Label7", &CalculatorFields::Edit5},
    {"Edit2", "closed-rule result", "Label3", &CalculatorFields::Edit2},
    {"Edit6", "open-rule result", "Label9", &CalculatorFields::Edit6},
    {"Edit7", "interpolated value", "Label10", &CalculatorFields::Edit7},
}};

// The six values of the main window, all zero in a fresh window, and after them the two that
// the command computes for the length of a press: the exponent read from Edit1, and S as Edit7
// shows it. Nothing in the window reads the last two; the tool and the module do, so that they
// neither read Edit1 again nor form S again.
struct CalculatorValues {
  Real LowerBound = 0;
  Real UpperBound = 0;
  Real ClosedResult = 0;
  Real OpenResult = 0;
  std::int32_t StepCount = 0;
  std::int32_t FunctionChoice = 0;
  std::int32_t Exponent = 0;
  Real InterpolatedResult = 0;
};

// One press of "Calcola": reads, defaults and normalises the fields, integrates, writes the three
// results. Catches nothing: an error leaves every text and value as it stood when the error
// arose, and propagates.
void Calculate(CalculatorFields& fields, CalculatorValues& values);
// The same, with an evaluator that notes each node it evaluates checked, so that an error raised
// by the integrand can be traced to its node (engine/noting_kernel.h).
void CalculateNotingNodes(CalculatorFields& fields, CalculatorValues& values, NodeNote& note);

// The press in its parts, for those that put another integrand in place of the choice. Steps 1
// and 2: the exponent and the choice read, Edit8 normalised; the integrand they choose.
CaseIntegrand ReadChoice(CalculatorFields& fields, CalculatorValues& values);
// Steps 3 to 5: the limits and N read, N's default written.
void ReadLimits(CalculatorFields& fields, CalculatorValues& values);
// Steps 3 to 10 on an integrand: the limits and N read, T and M by the window's rules, the three
// results written. Edit8 and Edit1 are neither read nor written.
void CalculateOn(const CaseIntegrand& integrand, CalculatorFields& fields, CalculatorValues& values,
                 NodeNote& note);

// The quit request: posts the program's quit message (code 0) through the hook that the
// application shell installs, and returns at once. Without a hook it does nothing.
using QuitRequestHook = void (*)();
void SetQuitRequestHook(QuitRequestHook hook);
void RequestQuit();

// The "ESCI" command.
void Button1Click();

}  // namespace integrale
