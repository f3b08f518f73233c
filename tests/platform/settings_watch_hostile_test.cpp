// The settings watch while the settings file goes through everything a machine may do to it:
// edited in place, replaced by rename, deleted and made again, turned into a folder, a link loop,
// a pipe or junk. Every change is picked up, the mark is "." while nothing valid is set, and
// nothing waits or crashes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "numtext/number_text.h"
#include "platform/settings_watch.h"

// glibc keeps the search path that LOCPATH gives it for the rest of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:__argz_add_sep\n";
}

namespace integrale {
namespace {

namespace fs = std::filesystem;

TEST(SettingsWatchHostile, PicksUpEveryChangeAndGivesThePointWhileNothingValidIsSet) {
  const fs::path locales = INTEGRALE_TEST_LOCALES_DIR;
  if (!fs::exists(locales / "it_IT.UTF-8" / "LC_NUMERIC")) {
    GTEST_SKIP() << "the test locale it_IT.UTF-8 was not compiled into " << locales;
  }
  ::setenv("LOCPATH", locales.c_str(), 1);
  const fs::path folder =
      fs::temp_directory_path() /
      ("integrale-watch-hostile-" + std::to_string(QCoreApplication::applicationPid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path file = folder / "locale.conf";
  const auto write_in_place = [&file](const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  };
  const auto replace = [&](const std::string& text) {
    std::ofstream(folder / "locale.new", std::ios::binary) << text;
    fs::rename(folder / "locale.new", file);
  };
  const auto italian = [&] {
    fs::remove_all(file);
    replace("LANG=it_IT.UTF-8\n");
  };
  write_in_place("LANG=it_IT.UTF-8\n");
  TSettingsWatch watch(SystemLocaleSettings{{file.string()}});
  watch.SettingsChanged();  // as the start-up reads it
  ASSERT_EQ(',', LocaleDecimalMark());

  const struct {
    const char* name;
    std::function<void()> change;
    char want;
  } steps[] = {
      {"edited in place to C", [&] { write_in_place("LANG=C\n"); }, '.'},
      {"edited in place back", [&] { write_in_place("LANG=it_IT.UTF-8\n"); }, ','},
      {"replaced by rename with junk", [&] { replace(std::string("\0\xFF\x01LANG\n=", 9)); }, '.'},
      {"replaced by rename", [&] { replace("LANG=it_IT.UTF-8\n"); }, ','},
      {"deleted", [&] { fs::remove(file); }, '.'},
      {"made again", [&] { write_in_place("LANG=it_IT.UTF-8\n"); }, ','},
      {"turned into a folder",
       [&] {
         fs::remove(file);
         fs::create_directory(file);
       },
       '.'},
      {"a file again", italian, ','},
      {"turned into a link loop",
       [&] {
         fs::remove(file);
         fs::create_symlink(folder / "loop", folder / "loop.b");
         fs::create_symlink(folder / "loop.b", folder / "loop");
         fs::rename(folder / "loop", file);
       },
       '.'},
      {"a file after the loop", italian, ','},
      {"turned into a pipe",
       [&] {
         fs::remove(file);
         ASSERT_EQ(0, ::mkfifo(file.c_str(), 0600));
       },
       '.'},
      {"a file after the pipe", italian, ','},
      {"a line of a megabyte before C",
       [&] { replace("#" + std::string(std::size_t{1} << 20, 'x') + "\nLANG=C\n"); }, '.'},
      {"Italian again", italian, ','},
      {"a locale that does not exist", [&] { replace("LANG=xx_YY.NOPE\n"); }, '.'},
  };
  for (const auto& step : steps) {
    step.change();
    EXPECT_TRUE(QTest::qWaitFor([&step] { return LocaleDecimalMark() == step.want; }, 10000))
        << step.name;
  }
  fs::remove_all(folder);
  ::unsetenv("LOCPATH");
  SetLocaleDecimalMark('.');
}

}  // namespace
}  // namespace integrale
