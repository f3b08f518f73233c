#include "numtext/number_text.h"

namespace integrale {

namespace {

// Written only by ReadDecimalMark, read by each real conversion when it runs; both happen on
// the one user-interface thread.
char locale_decimal_mark = '.';

}  // namespace

char LocaleDecimalMark() {
  return locale_decimal_mark;
}

void SetLocaleDecimalMark(char mark) {
  locale_decimal_mark = mark;
}

}  // namespace integrale
