// TApplication: the one application object. It connects to the display, has Qt draw its own texts
// in Italian, gives Qt the accessible interfaces of the layer's windows, owns the forms, runs the
// message loop, catches every error that escapes the handling of a message (reported at the event
// border), and re-reads the decimal mark when the system locale settings change.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/form.h"

namespace integrale {

class TQtTranslation;
class TSettingsWatch;

class TApplication {
 public:
  // Connects to the display. Call DisplayNamed() first: Qt ends the process when it cannot
  // connect, and this constructor turns that into a message and exit code 1 instead of an abort.
  // Of the command line only the program's name reaches Qt: the program takes no arguments, and
  // Qt's own options (-qwindowtitle, -qwindowgeometry, -stylesheet, -reverse, -platform …) would
  // change the designed window or make it read a file.
  TApplication(int argc, char** argv, std::string title);
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;
  // Destroys the forms, the last created first, then the connection to the display.
  ~TApplication();

  static TApplication& Instance();
  static bool Exists();

  // The program's title: the application name, the X11 window class, every error box's caption.
  const std::string& Title() const { return title_; }

  // The window icon of every form, from a file or Qt resource path.
  void SetIcon(const std::string& path);

  // Creates a form; the first one created becomes the main form. If its constructor throws,
  // nothing is kept and the error goes on.
  template <class Form>
  Form& CreateForm() {
    auto form = std::make_unique<Form>();
    Form& result = *form;
    Adopt(std::move(form));
    return result;
  }
  TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

  // Shows the main form and handles messages until the quit request.
  void Run();
  // Handles the messages waiting now, then returns.
  static void ProcessMessages();

  // Ends a mouse or keyboard grab and closes an open popup, so that a report's box gets the
  // input.
  static void CancelMode();

 private:
  class QtApplication;
  void Adopt(std::unique_ptr<TForm> form);

  std::string title_;
  // The argument list Qt keeps for the whole run: the program's name alone.
  std::string program_name_;
  int qt_argc_ = 1;
  char* qt_argv_[2] = {nullptr, nullptr};
  std::unique_ptr<QtApplication> qt_application_;
  std::unique_ptr<TQtTranslation> qt_translation_;
  std::unique_ptr<TSettingsWatch> settings_watch_;
  std::vector<std::unique_ptr<TForm>> forms_;
};

}  // namespace integrale
