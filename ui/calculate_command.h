// The two commands of the main window, on the texts of its fields: free of any window system, so
// that the window, the command-line tool and the tests run the very same steps.
#pragma once

#include <cstdint>
#include <string>

#include "base/real.h"

namespace integrale {

// The texts of the eight edit fields, named as the window names them, and whether the exponent
// field Edit1 is visible (it is in a fresh window).
struct CalculatorFields {
  std::string Edit8;  // function choice, 1 to 5
  std::string Edit1;  // exponent n
  std::string Edit3;  // lower limit a
  std::string Edit4;  // upper limit b
  std::string Edit5;  // number of steps N
  std::string Edit2;  // closed-rule result
  std::string Edit6;  // open-rule result
  std::string Edit7;  // interpolated value
  bool Edit1Visible = true;
};

// The six values of the main window, all zero in a fresh window.
struct CalculatorValues {
  Real LowerBound = 0;
  Real UpperBound = 0;
  Real ClosedResult = 0;
  Real OpenResult = 0;
  std::int32_t StepCount = 0;
  std::int32_t FunctionChoice = 0;
};

// One press of "Calcola": reads, defaults and normalises the fields, integrates, writes the three
// results. Catches nothing: an error leaves every text and value as it stood when the error
// arose, and propagates.
void Calculate(CalculatorFields& fields, CalculatorValues& values);

// The quit request: posts the program's quit message (code 0) through the hook that the
// application shell installs, and returns at once. Without a hook it does nothing.
using QuitRequestHook = void (*)();
void SetQuitRequestHook(QuitRequestHook hook);
void RequestQuit();

// The "ESCI" command.
void Button1Click();

}  // namespace integrale
