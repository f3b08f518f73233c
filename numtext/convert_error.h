// The EConvertError of a rejected number text.
#pragma once

#include <string_view>

#include "base/errors.h"

namespace integrale {

// "'text' is not a valid integer value", or "Format result longer than 4096 characters" when that
// message would exceed 4096 bytes (a text of 4066 bytes or more).
EConvertError InvalidIntegerText(std::string_view text);

// "'text' is not a valid floating point value", or the over-long message from 4059 bytes on.
EConvertError InvalidRealText(std::string_view text);

}  // namespace integrale
