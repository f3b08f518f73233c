// The stop box: a message with the stop icon and a single OK button, modal for the whole program.
#pragma once

#include <string>

namespace integrale {

class TForm;

// Shows the box and returns when the user closes it (OK, Enter, Space or Escape), with the window
// that was active before it active again. Ctrl+C copies caption, text and button to the clipboard.
// The box stays over its owner, the main form that stands for the application; the boxes of
// fatal errors, which may come when no window is left, have none (nullptr). A screen reader meets
// it as a modal alert named by its caption, with the text in its label; every other window of the
// program is then not sensitive.
void ShowStopBox(const std::string& caption, const std::string& text, const TForm* owner);

// The clipboard text of a stop box: caption, text and button between rules.
std::string StopBoxClipboardText(const std::string& caption, const std::string& text);

}  // namespace integrale
