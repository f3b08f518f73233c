// ProgramTitle: the name by which the program presents itself, taken from its executable.
#pragma once

#include <string>
#include <string_view>

namespace integrale {

// The file name of the path (all after the last "/"), cut at its first ".", every character
// after the first in lower case: "/opt/QUAD.EXE" gives "Quad", "Calc.V2.exe" gives "Calc".
std::string ProgramTitleOf(std::string_view executable_path);

// The full path of the running executable, whatever its length; "" if it cannot be read.
std::string ExecutablePath();

// The file name of the running executable, without its folder.
std::string ExecutableName();

// ProgramTitleOf(ExecutablePath()).
std::string ProgramTitle();

}  // namespace integrale
