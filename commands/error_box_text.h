// The text of the error box: shared by the window's error reporting and the command-line tool,
// so that both show a failed calculation in the very same words.
#pragma once

#include <string>
#include <string_view>

#include "base/errors.h"

namespace integrale {

// The message and a period, appended every time (an empty message gives ".").
std::string ErrorBoxText(const Exception& error);
// The same for an error's message kept apart from its object.
std::string ErrorBoxText(std::string_view message);

}  // namespace integrale
