#include "platform/text_case.h"

#include <QLocale>

#include "platform/qt_convert.h"

namespace integrale {

std::string LowerCaseAfterFirst(std::string_view text) {
  const QString whole = qt::ToQString(text);
  if (whole.isEmpty()) {
    return "";
  }
  // The first character may be a surrogate pair: keep it whole.
  const qsizetype first_length = whole.at(0).isHighSurrogate() && whole.size() > 1 ? 2 : 1;
  return qt::FromQString(whole.left(first_length) +
                         QLocale::system().toLower(whole.mid(first_length)));
}

}  // namespace integrale
