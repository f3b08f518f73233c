// The system locale settings file: NAME=value lines, as /etc/locale.conf and
// /etc/default/locale hold them.
#pragma once

#include <string>
#include <string_view>

#include "numtext/decimal_mark.h"

namespace integrale {

// The locale that governs numbers in a settings text: LC_ALL, else LC_NUMERIC, else LANG; ""
// when none of them is set to a non-empty value. Blank lines and "#" comments are skipped, a
// value may be quoted with " or ', and a later line overrides an earlier one as in a shell.
std::string NumericLocaleName(std::string_view settings_text);

// Whether a value of the settings can name a locale at all: not empty, and printable ASCII only.
// A control byte or one above 0x7E makes it no name, whatever locales the machine has: glibc
// would drop such bytes from the codeset while normalising it ("UTF-8\x01\xFF" becomes "utf8")
// and load a locale that the text does not name.
bool IsLocaleName(std::string_view name);

// The same for the first file of the list that is a regular file and can be read; "" when none
// can. A folder, a device, a pipe or a broken link in the list is passed over, and no file is read
// beyond 16 MiB.
std::string SystemNumericLocaleName(const SystemLocaleSettings& settings);

}  // namespace integrale
