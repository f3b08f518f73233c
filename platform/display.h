// Whether the program has a display to open its window on.
#pragma once

namespace integrale {

// True when the environment names a display (DISPLAY or WAYLAND_DISPLAY) or a Qt platform
// (QT_QPA_PLATFORM, the offscreen one of the tests among them). A named display may still refuse
// the connection: TApplication handles that.
bool DisplayNamed();

}  // namespace integrale
