// Sets LocaleDecimalMark for one test and puts the previous mark back after it.
#pragma once

#include "numtext/number_text.h"

namespace integrale::testing {

class DecimalMarkScope {
 public:
  explicit DecimalMarkScope(char mark) : saved_(LocaleDecimalMark()) { SetLocaleDecimalMark(mark); }
  ~DecimalMarkScope() { SetLocaleDecimalMark(saved_); }
  DecimalMarkScope(const DecimalMarkScope&) = delete;
  DecimalMarkScope& operator=(const DecimalMarkScope&) = delete;

 private:
  char saved_;
};

// The text with every "." replaced by mark: one table of cases serves both marks.
inline std::string WithMark(std::string text, char mark) {
  for (char& c : text) {
    if (c == '.') {
      c = mark;
    }
  }
  return text;
}

}  // namespace integrale::testing
