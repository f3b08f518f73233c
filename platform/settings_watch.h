// TSettingsWatch: reads the decimal mark again whenever the system locale settings change.
#pragma once

#include <memory>

#include "numtext/decimal_mark.h"

class QFileSystemWatcher;

namespace integrale {

class TSettingsWatch {
 public:
  explicit TSettingsWatch(SystemLocaleSettings settings = {});
  TSettingsWatch(const TSettingsWatch&) = delete;
  TSettingsWatch& operator=(const TSettingsWatch&) = delete;
  ~TSettingsWatch();

  // Reads the decimal mark from the watched settings: on every change, and on Qt's locale-change
  // event.
  void SettingsChanged();

 private:
  void WatchPaths();

  SystemLocaleSettings settings_;
  std::unique_ptr<QFileSystemWatcher> watcher_;
};

}  // namespace integrale
