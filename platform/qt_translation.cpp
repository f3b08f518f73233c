/*
 * Installs one Qt translation and keeps it for the lifetime of the object.
 */
#include "platform/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/qt_convert.h"

namespace integrale {

TQtTranslation::TQtTranslation(const std::string& folder) {
  auto translator = std::make_unique<QTranslator>();
  if (translator->load("qtbase_it", qt::ToQString(folder)) &&
      QCoreApplication::installTranslator(translator.get())) {
    // installTranslator takes no ownership, so the member keeps the translator alive; if either
    // step fails, the local pointer frees it and the member stays null.
    translator_ = std::move(translator);
  }
}

TQtTranslation::~TQtTranslation() {
  if (translator_ != nullptr) {
    QCoreApplication::removeTranslator(translator_.get());
  }
}

std::string TQtTranslation::SystemFolder() {
  return qt::FromQString(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

}  // namespace integrale
