// MAINICON, the program's icon, built into the program.
#pragma once

namespace integrale {

class TApplication;

// Makes MAINICON the icon of every window of the application.
void InstallMainIcon(TApplication& application);

}  // namespace integrale
