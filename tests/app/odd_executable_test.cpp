// The title where the executable's path is odd: no "." or no "/" in it, non-ASCII, deeper than
// the kernel will name, replaced while the program runs, or not readable at all. The title still
// follows its rule, from the first argument's name when the path cannot be read.
#include <fcntl.h>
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

fs::path TestFolder(const std::string& name) {
  const fs::path folder =
      fs::path(::testing::TempDir()) / ("integrale-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

TEST(OddExecutable, TheFirstArgumentStandsInWhenThePathCannotBeRead) {
  EXPECT_EQ("", ExecutablePath("/nonexistent/exe"));
  EXPECT_EQ("Quad", ProgramTitleOf(TitlePath("", "./bin/QUAD.EXE")));
  EXPECT_EQ("Integrale", ProgramTitleOf(TitlePath("", "INTEGRALE")));
  EXPECT_EQ("integrale", ProgramTitleOf(TitlePath("/usr/bin/integrale", "QUAD.EXE")));
  EXPECT_EQ("", ProgramTitleOf(TitlePath("", "")));
}

TEST(OddExecutable, AFileReplacedWhileItRunsKeepsItsName) {
  const fs::path folder = TestFolder("deleted");
  const fs::path file = folder / "Calc.V2.exe";
  std::ofstream(file) << "x";
  const int fd = ::open(file.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  fs::remove(file);  // the kernel's link now ends in " (deleted)"
  const std::string path = ExecutablePath("/proc/self/fd/" + std::to_string(fd));
  ::close(fd);
  EXPECT_EQ(file.string(), path);
  EXPECT_EQ("Calc", ProgramTitleOf(path));

  // A file really named so keeps the whole name.
  const fs::path named = folder / "Tool (deleted)";
  std::ofstream(named) << "x";
  fs::create_symlink(named, folder / "link");
  EXPECT_EQ(named.string(), ExecutablePath((folder / "link").string()));
  fs::remove_all(folder);
}

// Starts `program` (a relative path is taken from the current folder) with `first_argument` as
// its name and no display, standard error into the output.
ShellRun StartWithFirstArgument(const char* program, const char* first_argument) {
  ShellRun run;
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) {
    return run;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_ends[1], 2);
    ::close(pipe_ends[0]);
    char* const argv[] = {const_cast<char*>(first_argument), nullptr};
    char* const envp[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    ::execve(program, argv, envp);
    ::_exit(127);
  }
  ::close(pipe_ends[1]);
  char buffer[512];
  ssize_t got = 0;
  while ((got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0) {
    run.output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_ends[0]);
  ::waitpid(child, &run.status, 0);
  return run;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

// A copy of the program under `path` (a hard link where the file system allows one).
void PlaceProgram(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::error_code error;
  fs::create_hard_link(INTEGRALE_EXECUTABLE, path, error);
  if (error) {
    fs::copy_file(INTEGRALE_EXECUTABLE, path);
  }
}

TEST(OddExecutable, TheProgramNamesItselfByTheRuleWhereverItLies) {
  const fs::path folder = TestFolder("odd-names");
  const std::string no_display = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";
  const struct {
    const char* name;
    fs::path place;
    std::string command;
    const char* title;
  } cases[] = {
      {"upper case with an extension", folder / "QUAD.EXE", "", "Quad"},
      {"no dot", folder / "integrale", "", "integrale"},
      {"two dots", folder / "Calc.V2.exe", "", "Calc"},
      {"non-ASCII",
       folder / "\xC3\x89"
                "COLE.BIN",
       "",
       "\xC3\x89"
       "cole"},
      {"a dot in the folder", folder / "v1.2" / "TOOL", "", "Tool"},
      {"no / in the first argument", folder / "path" / "ViaPath",
       "cd / && PATH=" + Quoted((folder / "path").string()) + ":$PATH " + no_display + "ViaPath",
       "Viapath"},
  };
  for (const auto& c : cases) {
    PlaceProgram(c.place);
    const std::string command =
        (c.command.empty() ? no_display + Quoted(c.place.string()) : c.command) + " 2>&1";
    const ShellRun run = RunShell(command);
    ASSERT_TRUE(WIFEXITED(run.status)) << c.name << ": ended by a signal\n" << run.output;
    EXPECT_EQ(1, WEXITSTATUS(run.status)) << c.name << "\n" << run.output;
    EXPECT_EQ(std::string(c.title) + ": cannot open the window",
              run.output.substr(0, run.output.find(": cannot open the window") + 24))
        << c.name;
  }
  RunShell("rm -rf " + Quoted(folder.string()));
}

TEST(OddExecutable, DeeperThanTheKernelNamesAPathTheFirstArgumentGivesTheTitle) {
  // More than 4096 bytes: the kernel cannot name the executable in /proc/self/exe. No call takes
  // such a path whole, so the test walks down one folder at a time and starts the program from
  // there by a relative name, with a first argument of another name.
  const fs::path folder = TestFolder("deep");
  const int start = ::open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(start, 0);
  ASSERT_EQ(0, ::chdir(folder.c_str()));
  for (int level = 0; level < 20; ++level) {
    const std::string step(250, static_cast<char>('a' + level));
    ASSERT_EQ(0, ::mkdir(step.c_str(), 0700));
    ASSERT_EQ(0, ::chdir(step.c_str()));
  }
  if (::link(INTEGRALE_EXECUTABLE, "LONGNAME.x") != 0) {
    fs::copy_file(INTEGRALE_EXECUTABLE, "LONGNAME.x");
  }
  const ShellRun run = StartWithFirstArgument("./LONGNAME.x", "./FirstArg.x");
  ASSERT_EQ(0, ::fchdir(start));
  ::close(start);
  RunShell("rm -rf " + Quoted(folder.string()));
  ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
  EXPECT_EQ(1, WEXITSTATUS(run.status)) << run.output;
  // The sanitizers' run-time may say first that it could not read the path either.
  EXPECT_NE(std::string::npos, ("\n" + run.output).find("\nFirstarg: cannot open the window"))
      << run.output;
}

}  // namespace
}  // namespace integrale
