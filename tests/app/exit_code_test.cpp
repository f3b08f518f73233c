// The real executable's exit codes where no window can be opened, and its start on the offscreen
// platform.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "tests/support/shell_run.h"

namespace integrale {
namespace {

// Runs the program through the shell with `environment` changes in front, standard error into
// the output.
ShellRun RunProgram(const std::string& environment) {
  return RunShell("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + environment + " " +
                  INTEGRALE_EXECUTABLE + " 2>&1");
}

TEST(ExitCode, OneWithoutADisplayAndNoCrash) {
  struct Case {
    const char* name;
    const char* environment;
  };
  const Case cases[] = {
      {"no display named", ""},
      {"a display that is not there", "DISPLAY=:9999"},
      {"a platform that does not exist", "QT_QPA_PLATFORM=nowhere"},
  };
  for (const Case& c : cases) {
    const ShellRun run = RunProgram(c.environment);
    ASSERT_TRUE(WIFEXITED(run.status)) << c.name << ": ended by a signal\n" << run.output;
    EXPECT_EQ(1, WEXITSTATUS(run.status)) << c.name << "\n" << run.output;
    EXPECT_NE(std::string::npos, run.output.find("cannot open the window")) << c.name << "\n"
                                                                            << run.output;
  }
}

TEST(ExitCode, StartsOnTheOffscreenPlatformAndRunsUntilStopped) {
  // `timeout` ends it after two seconds: 124 says it was still running, not failed at start.
  const ShellRun run = RunProgram("QT_QPA_PLATFORM=offscreen timeout 2");
  ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
  EXPECT_EQ(124, WEXITSTATUS(run.status)) << run.output;
}

}  // namespace
}  // namespace integrale
