// Case conversion by the rules of the system's locale, for texts in UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace integrale {

// The text with every character after the first in lower case; the first stays as it is.
std::string LowerCaseAfterFirst(std::string_view text);

}  // namespace integrale
