// The decimal mark of the system locale: the machine's settings, never the user's environment.
#pragma once

#include <string>
#include <vector>

namespace integrale {

// Where the system locale settings live: the first regular file of the list that can be read is
// read.
struct SystemLocaleSettings {
  std::vector<std::string> files{"/etc/locale.conf", "/etc/default/locale"};
};

// The mark of the locale named by LC_ALL, else LC_NUMERIC, else LANG of the settings file: its
// one-byte radix character, or "." when there is no name, a value that is no locale name
// (IsLocaleName), no such locale or a longer radix.
char SystemDecimalMark(const SystemLocaleSettings& settings);

// Sets LocaleDecimalMark from the system locale settings. Never fails.
void ReadDecimalMark(const SystemLocaleSettings& settings);
void ReadDecimalMark();

}  // namespace integrale
