// The system locale settings as a broken or hostile machine may have them: the mark is "." where
// nothing valid is set, the next file of the list is read where the first is no readable file,
// and nothing crashes or waits. Whether the machine has the Italian locale changes none of it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "numtext/decimal_mark.h"
#include "numtext/locale_settings.h"

namespace integrale {
namespace {

namespace fs = std::filesystem;

class HostileSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) /
              ("integrale-hostile-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    ::unsetenv("LOCPATH");
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder_);
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }

  // The kinds of first file that are no readable settings file, each made under `name`.
  std::string Folder(const std::string& name) const {
    fs::create_directory(Path(name));
    return Path(name);
  }
  std::string LinkLoop(const std::string& name) const {
    fs::create_symlink(Path(name + ".b"), Path(name));
    fs::create_symlink(Path(name), Path(name + ".b"));
    return Path(name);
  }
  std::string PipeWithoutWriter(const std::string& name) const {
    EXPECT_EQ(0, ::mkfifo(Path(name).c_str(), 0600));
    return Path(name);
  }
  std::string LinkToDevice(const std::string& name) const {
    fs::create_symlink("/dev/zero", Path(name));
    return Path(name);
  }
  std::string Unreadable(const std::string& name) const {
    Write(name, "LANG=C\n");
    fs::permissions(Path(name), fs::perms::none);
    return Path(name);
  }

  // Makes this process see a machine where it_IT.UTF-8 is installed as locale-gen installs it,
  // under the normalised name it_IT.utf8, with it_IT (the ISO-8859-1 line) beside it: both point
  // at the compiled test locale, read through LOCPATH. False when that was not compiled.
  bool InstallTheItalianLocale() const {
    const fs::path compiled = fs::path(INTEGRALE_TEST_LOCALES_DIR) / "it_IT.UTF-8";
    if (!fs::exists(compiled / "LC_NUMERIC")) {
      return false;
    }
    const fs::path locales = folder_ / "locales";
    fs::create_directory(locales);
    fs::create_directory_symlink(compiled, locales / "it_IT.utf8");
    fs::create_directory_symlink(compiled, locales / "it_IT");
    ::setenv("LOCPATH", locales.c_str(), 1);
    return true;
  }

  fs::path folder_;
};

std::string BinaryJunk(std::size_t size) {
  std::mt19937 random(12);
  std::string junk;
  for (std::size_t i = 0; i < size; ++i) {
    junk += static_cast<char>(random() & 0xFF);
  }
  return junk;
}

TEST_F(HostileSettings, GiveThePointWhereNothingValidIsSet) {
  const std::string megabyte(std::size_t{1} << 20, 'x');
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"missing", Path("missing")},
      {"empty", Write("empty", "")},
      {"unreadable", Unreadable("unreadable")},
      {"a folder", Folder("folder")},
      {"binary junk", Write("junk", BinaryJunk(100000))},
      {"junk after the name", Write("junk-name", "LANG=it_IT.UTF-8\x01\xFF\n")},
      {"a NUL inside the name", Write("nul", std::string("LANG=it_IT\0.UTF-8\n", 18))},
      {"a letter beyond ASCII", Write("letter", "LANG=it_IT.UTF-8\xC3\xA8\n")},
      {"DEL inside the name", Write("del", "LC_NUMERIC=it_IT.UTF\x7F-8\n")},
      {"a tab inside the name", Write("tab", "LC_ALL=it_IT.\tUTF-8\n")},
      {"a name of a megabyte", Write("long-name", "LANG=" + megabyte + "\n")},
      {"a line of a megabyte", Write("long-line", megabyte)},
      {"no such locale", Write("unknown", "LANG=xx_YY.NOPE\n")},
      {"a path as locale", Write("path", "LC_ALL=../../../../etc/passwd\n")},
      {"a symbolic link loop", LinkLoop("loop")},
      {"a pipe without a writer", PipeWithoutWriter("pipe")},
      {"a device", LinkToDevice("device")},
  };
  const auto expect_point = [&cases](const char* machine) {
    for (const auto& c : cases) {
      EXPECT_EQ('.', SystemDecimalMark(SystemLocaleSettings{{c.file}}))
          << c.name << ", " << machine;
    }
  };
  expect_point("with this machine's own locales");
  if (!InstallTheItalianLocale()) {
    GTEST_SKIP() << "the test locale it_IT.UTF-8 was not compiled into " INTEGRALE_TEST_LOCALES_DIR;
  }
  // The name itself gives the comma there, or the points below would prove nothing.
  ASSERT_EQ(',', SystemDecimalMark(SystemLocaleSettings{{Write("it", "LANG=it_IT.UTF-8\n")}}));
  expect_point("where it_IT.UTF-8 is installed");
}

TEST_F(HostileSettings, PassOverWhatIsNoReadableFileToTheNext) {
  const std::string next = Write("next", "LANG=it_IT.UTF-8\n");
  const struct {
    const char* name;
    std::string first;
  } cases[] = {
      {"missing", Path("missing")},
      {"a folder", Folder("folder")},
      {"a symbolic link loop", LinkLoop("loop")},
      {"a pipe without a writer", PipeWithoutWriter("pipe")},
      {"a device", LinkToDevice("device")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ("it_IT.UTF-8", SystemNumericLocaleName(SystemLocaleSettings{{c.first, next}}))
        << c.name;
  }
}

TEST_F(HostileSettings, ALongLineDoesNotHideTheNamesAfterIt) {
  const std::string comment = "#" + std::string(std::size_t{1} << 20, 'x') + "\n";
  const std::string file = Write("locale.conf", comment + "LANG=it_IT.UTF-8\n");
  EXPECT_EQ("it_IT.UTF-8", SystemNumericLocaleName(SystemLocaleSettings{{file}}));
}

}  // namespace
}  // namespace integrale
