#include "app/error_report.h"

#include <cstdio>

#include "app/program_title.h"
#include "base/real.h"
#include "platform/application.h"
#include "platform/message_box.h"

namespace integrale {

namespace {

// Before the application object exists (or after it is gone) there is no title to read back.
std::string CurrentTitle() {
  return TApplication::Exists() ? TApplication::Instance().Title() : ProgramTitle();
}

// The stop box with the text of an error of this message.
void ShowErrorBoxOf(std::string_view message) {
  ShowStopBox(CurrentTitle(), ErrorBoxText(message),
              TApplication::Exists() ? TApplication::Instance().MainForm() : nullptr);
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
  ShowErrorBoxOf(error.Message());
}

void ReportCommandError() {
  // Reset before the box, whose own drawing must not meet a trap, and after it, so that the next
  // calculation starts with an empty register stack and clear flags.
  ResetFloatEnvironment();
  TApplication::CancelMode();
  ShowErrorBoxOf(CurrentWindowError().message);
  ResetFloatEnvironment();
}

std::string FatalErrorText(const Exception& error, std::string_view module) {
  return FatalErrorText({ErrorClassOf(error), error.Message()}, module);
}

std::string FatalErrorText(const WindowError& error, std::string_view module) {
  const std::string_view message = error.message;
  const bool has_period = !message.empty() && message.back() == '.';
  // No fault address is known for an error raised by our own checks: the address is counted from
  // nothing, as 0.
  return "Exception " + std::string(ErrorClassName(error.error_class)) + " in module " +
         std::string(module) + " at 00000000.\n" + std::string(message) + (has_period ? "" : ".");
}

int ReportFatalError() {
  ResetFloatEnvironment();
  const std::string text = FatalErrorText(CurrentWindowError(), ExecutableName());
  std::fprintf(stderr, "Application Error\n%s\n", text.c_str());
  std::fflush(stderr);
  if (TApplication::Exists()) {
    ShowStopBox("Application Error", text, nullptr);
  }
  return 1;
}

}  // namespace integrale
