// The program's entry: start-up in a fixed order, the message loop, the end.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "app/error_report.h"
#include "app/main_icon.h"
#include "app/program_title.h"
#include "base/real.h"
#include "commands/calculate_command.h"
#include "numtext/decimal_mark.h"
#include "platform/application.h"
#include "platform/display.h"
#include "ui/form1.h"

namespace {

using namespace integrale;

// An error that leaves a destructor or a noexcept function ends the program through
// std::terminate, whose abort would leave a core dump: it gets the last-chance report instead.
[[noreturn]] void OnTerminate() {
  if (std::current_exception() != nullptr) {
    try {
      throw;
    } catch (...) {
      ReportFatalError();
    }
  } else {
    std::fprintf(stderr, "Application Error\nThe program ended abnormally.\n");
  }
  std::_Exit(1);
}

// The program's name as it was started, where the executable's own path cannot be read; a
// start without any argument gives none.
std::string_view FirstArgument(int argc, char** argv) {
  return argc > 0 && argv[0] != nullptr ? argv[0] : "";
}

int RunApplication(int& argc, char** argv) {
  // 4. The application object, with the title and the connection to the display.
  TApplication application(argc, argv, ProgramTitle(FirstArgument(argc, argv)));
  // The display's plugins were loaded just now, and a library may load its own control word:
  // the environment is set again before the first calculation can run.
  ResetFloatEnvironment();
  try {
    InstallMainIcon(application);
    TApplication::SetOnException(ReportCommandError);
    SetQuitRequestHook(&TApplication::PostQuitMessage);
    // 6. The first form created is the main window.
    application.CreateForm<TForm1>();
    // 7.
    application.Run();
  } catch (...) {
    return ReportFatalError();
  }
  // 8. Whatever code the quit request carried, a normal end is 0.
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // 1. The last-chance handler: the catch below, outermost, and the end of an unhandled error.
  std::set_terminate(OnTerminate);
  try {
    // 2. The floating-point environment holds before anything is computed.
    ResetFloatEnvironment();
    // 3.
    InstallErrorMachinery();
    ReadDecimalMark();
    if (!DisplayNamed()) {
      std::fprintf(stderr, "%s: cannot open the window: no display (DISPLAY is not set)\n",
                   ProgramTitle(FirstArgument(argc, argv)).c_str());
      return 1;
    }
    return RunApplication(argc, argv);
  } catch (...) {
    return ReportFatalError();
  }
}
