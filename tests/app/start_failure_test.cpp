// A failure before the window exists: no display, or a platform plugin that cannot be used. The
// program says so on standard error under its own name and ends with exit code 1, never by a
// signal (which would leave a core dump).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/program_title.h"
#include "tests/support/shell_run.h"

namespace integrale {
namespace {

namespace fs = std::filesystem;

ShellRun Start(const std::string& environment) {
  return RunShell("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + environment +
                  " timeout 60 " + INTEGRALE_EXECUTABLE + " 2>&1");
}

TEST(StartFailure, IsToldUnderTheProgramsNameWithExitCodeOne) {
  // A plugin folder whose platform plugins are junk.
  const fs::path plugins =
      fs::path(::testing::TempDir()) / ("integrale-plugins-" + std::to_string(::getpid()));
  fs::create_directories(plugins / "platforms");
  for (const char* name : {"libqxcb.so", "libqoffscreen.so", "libqwayland-generic.so"}) {
    std::ofstream(plugins / "platforms" / name) << "not a library\n";
  }
  const std::string junk = "QT_PLUGIN_PATH=" + plugins.string() +
                           " QT_QPA_PLATFORM_PLUGIN_PATH=" + (plugins / "platforms").string();
  const struct {
    const char* name;
    std::string environment;
  } cases[] = {
      {"no display named", ""},
      {"empty names", "DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM="},
      {"a display that is not there", "DISPLAY=:9999"},
      {"a display name that means nothing", "DISPLAY=::::/x"},
      {"a platform that does not exist", "QT_QPA_PLATFORM=nowhere"},
      {"a platform with junk options", "QT_QPA_PLATFORM=nowhere:a=b:c"},
      {"the X11 plugin without its server", "QT_QPA_PLATFORM=xcb DISPLAY=:9999"},
      {"junk plugins beside a platform that does not exist", "QT_QPA_PLATFORM=junk " + junk},
      {"junk plugins and a display that is not there", "DISPLAY=:9999 " + junk},
  };
  const std::string title = ProgramTitleOf(INTEGRALE_EXECUTABLE);
  for (const auto& c : cases) {
    const ShellRun run = Start(c.environment);
    ASSERT_TRUE(WIFEXITED(run.status)) << c.name << ": ended by a signal\n" << run.output;
    EXPECT_EQ(1, WEXITSTATUS(run.status)) << c.name << "\n" << run.output;
    EXPECT_NE(std::string::npos, run.output.find(title + ": cannot open the window"))
        << c.name << "\n"
        << run.output;
  }
  fs::remove_all(plugins);
}

}  // namespace
}  // namespace integrale
