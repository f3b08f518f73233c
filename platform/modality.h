// Whether a modal box of the program keeps the user from a window, for the layer's own sources.
#pragma once

class QWidget;

namespace integrale::qt {

// True while a modal box is open over the widget's window: Qt then takes no input for it, and
// the window tells a screen reader that it is not sensitive.
bool BlockedByModalBox(const QWidget* widget);

// Tells a screen reader that the top-level windows other than `box` changed their sensitivity:
// call it when a modal box opens and when it has closed.
void AnnounceModalChange(const QWidget* box);

}  // namespace integrale::qt
