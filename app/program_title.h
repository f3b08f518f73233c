// ProgramTitle: the name by which the program presents itself, taken from its executable.
#pragma once

#include <string>
#include <string_view>

namespace integrale {

// The file name of the path (all after the last "/"), cut at its first ".", every character
// after the first in lower case: "/opt/QUAD.EXE" gives "Quad", "Calc.V2.exe" gives "Calc".
std::string ProgramTitleOf(std::string_view executable_path);

// The full path of the running executable, read from the kernel's link to it, whatever its
// length; "" if it cannot be read. The " (deleted)" that the kernel adds when the file was
// replaced while the program runs (an upgrade) is no part of the name. `link` is for tests.
std::string ExecutablePath(const std::string& link = "/proc/self/exe");

// The path the title comes from: the executable's, or the first argument when the executable's
// path cannot be read.
std::string TitlePath(std::string_view executable_path, std::string_view first_argument);

// The file name of the running executable, without its folder.
std::string ExecutableName(std::string_view first_argument = "");

// ProgramTitleOf(TitlePath(ExecutablePath(), first_argument)).
std::string ProgramTitle(std::string_view first_argument = "");

}  // namespace integrale
