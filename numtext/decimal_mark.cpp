#include "numtext/decimal_mark.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <string>

#include "numtext/locale_settings.h"
#include "numtext/number_text.h"

namespace integrale {

namespace {

// The radix character of the named locale when it is one byte; "." for any failure. What is no
// locale name is refused before newlocale sees it: an empty name would mean "from the
// environment" there, and glibc reads a name with junk bytes as some other name.
char RadixOfLocale(const std::string& name) {
  if (!IsLocaleName(name)) {
    return '.';
  }
  const locale_t locale = newlocale(LC_NUMERIC_MASK, name.c_str(), locale_t{});
  if (locale == locale_t{}) {
    return '.';
  }
  const char* const radix = nl_langinfo_l(RADIXCHAR, locale);
  const char mark = radix != nullptr && std::strlen(radix) == 1 ? radix[0] : '.';
  freelocale(locale);
  return mark;
}

}  // namespace

char SystemDecimalMark(const SystemLocaleSettings& settings) {
  return RadixOfLocale(SystemNumericLocaleName(settings));
}

void ReadDecimalMark(const SystemLocaleSettings& settings) {
  SetLocaleDecimalMark(SystemDecimalMark(settings));
}

void ReadDecimalMark() {
  ReadDecimalMark(SystemLocaleSettings{});
}

}  // namespace integrale
