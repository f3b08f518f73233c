// Whether the program has a display to open its window on.
#pragma once

namespace integrale {

// True when the environment names a display (DISPLAY or WAYLAND_DISPLAY) or a Qt platform
// (QT_QPA_PLATFORM, the offscreen one of the tests among them). A named display may still refuse
// the connection: TApplication handles that. Only the environment counts, as for Qt itself: the
// command line's -platform or -display never reach it (TApplication).
bool DisplayNamed();

}  // namespace integrale
