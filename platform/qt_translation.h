// Qt's own texts in Italian: the entries of a field's context menu, the names of keys and of
// standard buttons. The interface is Italian whatever the user's language.
#pragma once

#include <memory>
#include <string>

class QTranslator;

namespace integrale {

class TQtTranslation {
 public:
  // Loads qtbase_it.qm from the folder and installs it for every text Qt draws. Without the file
  // nothing is installed and Qt keeps its English texts.
  explicit TQtTranslation(const std::string& folder);
  TQtTranslation(const TQtTranslation&) = delete;
  TQtTranslation& operator=(const TQtTranslation&) = delete;
  // Removes it again.
  ~TQtTranslation();

  bool Loaded() const { return translator_ != nullptr; }

  // Where the system keeps Qt's translations (/usr/share/qt6/translations on Debian).
  static std::string SystemFolder();

 private:
  std::unique_ptr<QTranslator> translator_;
};

}  // namespace integrale
