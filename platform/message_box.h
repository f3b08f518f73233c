// The stop box: a message with the stop icon and a single OK button, modal for the whole program.
#pragma once

#include <string>

namespace integrale {

// Who owns a box: the application, whose main window it then stays over, or nobody (the boxes of
// fatal errors, which may come when no window is left).
enum class TBoxOwner { Application, None };

// Shows the box and returns when the user closes it (OK, Enter, Space or Escape), with the window
// that was active before it active again. Ctrl+C copies caption, text and button to the clipboard.
void ShowStopBox(const std::string& caption, const std::string& text,
                 TBoxOwner owner = TBoxOwner::Application);

// The clipboard text of a stop box: caption, text and button between rules.
std::string StopBoxClipboardText(const std::string& caption, const std::string& text);

}  // namespace integrale
