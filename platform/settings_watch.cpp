#include "platform/settings_watch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStringList>

#include "platform/event_border.h"
#include "platform/qt_convert.h"

namespace integrale {

TSettingsWatch::TSettingsWatch(SystemLocaleSettings settings)
    : settings_(std::move(settings)), watcher_(std::make_unique<QFileSystemWatcher>()) {
  QObject::connect(watcher_.get(), &QFileSystemWatcher::fileChanged,
                   [this](const QString&) { CallGuarded([this] { SettingsChanged(); }); });
  QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged,
                   [this](const QString&) { CallGuarded([this] { SettingsChanged(); }); });
  WatchPaths();
}

TSettingsWatch::~TSettingsWatch() = default;

void TSettingsWatch::SettingsChanged() {
  ReadDecimalMark(settings_);
  // Tools replace a settings file rather than write into it, and the watch ends with the old
  // file: watch again whatever exists now.
  WatchPaths();
}

void TSettingsWatch::WatchPaths() {
  // The folders too, so that a file created, renamed into place or deleted is noticed.
  QStringList paths;
  for (const std::string& file : settings_.files) {
    const QFileInfo info(qt::ToQString(file));
    paths << info.absoluteFilePath() << info.absolutePath();
  }
  paths.removeDuplicates();
  QStringList existing;
  const QStringList watched = watcher_->files() + watcher_->directories();
  for (const QString& path : paths) {
    if (QFileInfo::exists(path) && !watched.contains(path)) {
      existing << path;
    }
  }
  if (!existing.isEmpty()) {
    watcher_->addPaths(existing);
  }
}

}  // namespace integrale
