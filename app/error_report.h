// The reporting of errors: the error box of a failed command, and the last-chance report of an
// error outside message handling.
#pragma once

#include <string>
#include <string_view>

#include "base/errors.h"
#include "commands/error_box_text.h"
#include "commands/window_error.h"

namespace integrale {

// Creates OutOfMemoryError, the one error reported for every memory shortage, so that the report
// of a shortage needs no memory of its own. Call once at start-up.
void InstallErrorMachinery();
const EOutOfMemory& OutOfMemoryError();

// The stop box with the error's text, captioned with the program's title.
void ShowErrorBox(const Exception& error);

// The catch-all's report, inside a catch block: the floating-point unit is reset, the error goes
// to ShowErrorBox, and the program goes on.
void ReportCommandError();

// "Exception EZeroDivide in module integrale at 00000000.\nFloating point division by zero."
// The period is added only where the message lacks one.
std::string FatalErrorText(const Exception& error, std::string_view module);
std::string FatalErrorText(const WindowError& error, std::string_view module);

// The last-chance handler, inside a catch block: the floating-point unit is reset, the fatal
// text goes to standard error and, when the application has a display, into an "Application
// Error" box. Returns the exit code, 1.
int ReportFatalError();

}  // namespace integrale
