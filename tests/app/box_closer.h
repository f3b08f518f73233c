// Closes every error box as soon as it is shown and keeps its text, for tests that make many.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/qt_convert.h"

namespace integrale::testing {

class BoxCloser {
 public:
  BoxCloser() {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box != nullptr && box->isVisible()) {
        texts_.push_back(qt::FromQString(box->text()));
        box->done(0);
      }
    });
    poll_.start(0);
  }
  const std::vector<std::string>& Texts() const { return texts_; }

 private:
  QTimer poll_;
  std::vector<std::string> texts_;
};

}  // namespace integrale::testing
