// The settings-change notification: the decimal mark is read again when the system locale
// settings change, also when a tool replaces the file, and on Qt's locale-change event.
#include "platform/settings_watch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "numtext/number_text.h"

namespace integrale {
namespace {

namespace fs = std::filesystem;

class SettingsWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("integrale-settings-" + std::to_string(QCoreApplication::applicationPid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    fs::remove_all(folder_);
    SetLocaleDecimalMark('.');
  }

  // Writes the file as tools do: a new file renamed over the old one.
  void Replace(const std::string& contents) const {
    const fs::path temporary = folder_ / "locale.new";
    std::ofstream(temporary) << contents;
    fs::rename(temporary, File());
  }

  fs::path File() const { return folder_ / "locale.conf"; }

  // The watch reads "C", whose mark is ".": a mark set otherwise shows whether it read again.
  static bool MarkReadAgain() {
    return QTest::qWaitFor([] { return LocaleDecimalMark() == '.'; }, 10000);
  }

  fs::path folder_;
};

TEST_F(SettingsWatchTest, ReadsTheMarkAgainOnEveryChangeOfTheFile) {
  std::ofstream(File()) << "LANG=C\n";
  TSettingsWatch watch(SystemLocaleSettings{{File().string()}});
  for (int change = 1; change <= 3; ++change) {
    SetLocaleDecimalMark(',');
    Replace("LANG=C\n# change " + std::to_string(change) + "\n");
    EXPECT_TRUE(MarkReadAgain()) << "change " << change;
  }
}

TEST_F(SettingsWatchTest, NoticesAFileCreatedLater) {
  TSettingsWatch watch(SystemLocaleSettings{{File().string()}});
  SetLocaleDecimalMark(',');
  Replace("LANG=C\n");
  EXPECT_TRUE(MarkReadAgain());
}

TEST(LocaleChange, ReadsTheSystemMarkAgain) {
  const char system_mark = SystemDecimalMark(SystemLocaleSettings{});
  SetLocaleDecimalMark(system_mark == ',' ? '.' : ',');
  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
  EXPECT_EQ(system_mark, LocaleDecimalMark());
  SetLocaleDecimalMark('.');
}

}  // namespace
}  // namespace integrale
