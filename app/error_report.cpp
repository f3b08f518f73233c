#include "app/error_report.h"

#include <cstdio>
#include <new>

#include "app/program_title.h"
#include "base/real.h"
#include "platform/application.h"
#include "platform/message_box.h"

namespace integrale {

namespace {

// Errors from outside our own classes are reported in our terms.
template <class Report>
void ReportCurrentError(Report report) {
  try {
    throw;
  } catch (const Exception& error) {
    report(error);
  } catch (const std::bad_alloc&) {
    report(OutOfMemoryError());
  } catch (const std::exception& error) {
    report(Exception(error.what()));
  } catch (...) {
    report(Exception("Unknown error"));
  }
}

// Before the application object exists (or after it is gone) there is no title to read back.
std::string CurrentTitle() {
  return TApplication::Exists() ? TApplication::Instance().Title() : ProgramTitle();
}

}  // namespace

void InstallErrorMachinery() {
  static_cast<void>(OutOfMemoryError());
}

const EOutOfMemory& OutOfMemoryError() {
  // Created by the first call, at start-up, and kept to the end: reporting a shortage must not
  // need memory of its own.
  static const EOutOfMemory error;
  return error;
}

void ShowErrorBox(const Exception& error) {
  ShowStopBox(CurrentTitle(), ErrorBoxText(error),
              TApplication::Exists() ? TApplication::Instance().MainForm() : nullptr);
}

void ReportCommandError() {
  // Reset before the box, whose own drawing must not meet a trap, and after it, so that the next
  // calculation starts with an empty register stack and clear flags.
  ResetFloatEnvironment();
  TApplication::CancelMode();
  ReportCurrentError([](const Exception& error) { ShowErrorBox(error); });
  ResetFloatEnvironment();
}

std::string FatalErrorText(const Exception& error, std::string_view module) {
  const std::string& message = error.Message();
  const bool has_period = !message.empty() && message.back() == '.';
  // No fault address is known for an error raised by our own checks: the address is counted from
  // nothing, as 0.
  return "Exception " + std::string(error.ClassName()) + " in module " + std::string(module) +
         " at 00000000.\n" + message + (has_period ? "" : ".");
}

int ReportFatalError() {
  ResetFloatEnvironment();
  ReportCurrentError([](const Exception& error) {
    const std::string text = FatalErrorText(error, ExecutableName());
    std::fprintf(stderr, "Application Error\n%s\n", text.c_str());
    std::fflush(stderr);
    if (TApplication::Exists()) {
      ShowStopBox("Application Error", text, nullptr);
    }
  });
  return 1;
}

}  // namespace integrale
