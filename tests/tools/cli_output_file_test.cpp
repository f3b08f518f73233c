// integrale-cli's output: --grafico's file is checked before anything is computed and appears
// only complete, and --tabella --tsv keeps every finished row when the run is interrupted.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/tools/run_process.h"

namespace integrale {
namespace {

using testing::ProcessResult;
using testing::RunProcess;

const std::string kCli = INTEGRALE_CLI;

class Folder {
 public:
  Folder() {
    char name[] = "/tmp/integrale-cli-output-XXXXXX";
    path_ = mkdtemp(name);
  }
  ~Folder() { static_cast<void>(std::system(("rm -rf '" + path_ + "'").c_str())); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const std::string& path() const { return path_; }

  // Every name in the folder, hidden ones too: a temporary file left behind shows here.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    DIR* dir = opendir(path_.c_str());
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") {
        names.push_back(name);
      }
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

void WriteText(const std::string& path, const std::string& text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(static_cast<ssize_t>(text.size()), write(fd, text.data(), text.size()));
  close(fd);
}

std::string ReadText(const std::string& path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY);
  char buffer[4096];
  for (ssize_t got = 0; fd >= 0 && (got = read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  if (fd >= 0) {
    close(fd);
  }
  return text;
}

// Each job that can draw a picture, with a case whose results would be printed.
const std::vector<std::vector<std::string>> kPictureJobs = {
    {"-f", "3", "-a", "0", "-b", "1"},
    {"-f", "3", "-a", "0", "-b", "1", "--tabella", "2"},
    {"-f", "3", "-a", "0", "-b", "1", "--tabella", "2", "--tsv"},
    {"-f", "3", "-a", "0", "-b", "1", "--tabella", "2", "--json"},
};

TEST(CliOutputFile, AnUnwritableNameFailsBeforeAnyResultWithItsReasonInItalian) {
  Folder folder;
  const std::string& dir = folder.path();
  WriteText(dir + "/file", "x");
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {dir + "/no/such/x.svg", "la cartella non esiste"},
      {dir, "è una cartella"},
      {dir + "/new/", "è una cartella"},
      {dir + "/file/x.svg", "una parte del percorso non è una cartella"},
  };
  for (const Case& c : cases) {
    for (std::vector<std::string> args : kPictureJobs) {
      args.insert(args.end(), {"--grafico", c.path});
      const ProcessResult run = RunProcess(kCli, args);
      SCOPED_TRACE(c.path + " with " + args[6]);
      EXPECT_EQ(1, run.exit_code);
      EXPECT_EQ("", run.out);
      EXPECT_EQ("integrale-cli: impossibile scrivere «" + c.path + "»: " + c.reason + "\n",
                run.err);
      EXPECT_EQ((std::vector<std::string>{"file"}), folder.Names());
    }
  }
}

TEST(CliOutputFile, ThePictureReplacesItsTargetWholeAndLeavesNoTemporaryFile) {
  Folder folder;
  const std::string target = folder.path() + "/x.svg";
  for (std::vector<std::string> args : kPictureJobs) {
    WriteText(target, "old");
    chmod(target.c_str(), 0640);
    args.insert(args.end(), {"--grafico", target});
    const ProcessResult run = RunProcess(kCli, args);
    EXPECT_EQ(0, run.exit_code) << run.err;
    const std::string picture = ReadText(target);
    EXPECT_EQ(0U, picture.rfind("<?xml", 0)) << picture.substr(0, 40);
    EXPECT_EQ(picture.size() - 7, picture.rfind("</svg>\n"));
    struct stat status = {};
    ASSERT_EQ(0, stat(target.c_str(), &status));
    EXPECT_EQ(0640U, status.st_mode & 07777U);
    EXPECT_EQ((std::vector<std::string>{"x.svg"}), folder.Names());
  }
  // A text that is not a number draws nothing: the old file stays as it was.
  WriteText(target, "old");
  const ProcessResult refused =
      RunProcess(kCli, {"-f", "3", "-a", "zz", "-b", "1", "--grafico", target});
  EXPECT_EQ(1, refused.exit_code);
  EXPECT_EQ("old", ReadText(target));
  EXPECT_EQ((std::vector<std::string>{"x.svg"}), folder.Names());
}

// Runs the tool until its standard output holds `lines` lines, then sends it the signal, and
// returns what it wrote in all and how it ended.
ProcessResult InterruptAfterLines(const std::vector<std::string>& args, int lines, int signal) {
  bool sent = false;
  return RunProcess(kCli, args, "", [&](pid_t pid, const ProcessResult& so_far) {
    if (!sent && std::count(so_far.out.begin(), so_far.out.end(), '\n') >= lines) {
      kill(pid, signal);
      sent = true;
    }
  });
}

TEST(CliOutputFile, AnInterruptedTabSeparatedTableKeepsEveryFinishedRow) {
  // 31 rows up to N = 2^30: far more than any run gets through before the signal.
  const std::vector<std::string> args = {"-f", "3", "-a",        "0",  "-b",   "1",
                                         "-N", "1", "--tabella", "30", "--tsv"};
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const ProcessResult run = InterruptAfterLines(args, 3, signal);
    EXPECT_EQ(signal, run.signal);
    const std::string& out = run.out;
    ASSERT_FALSE(out.empty());
    EXPECT_EQ('\n', out.back()) << "a row was cut";
    EXPECT_EQ(0U, out.rfind("N\t", 0));
    const long rows = std::count(out.begin(), out.end(), '\n') - 1;
    EXPECT_GE(rows, 2);
    EXPECT_LT(rows, 31);
    const std::string header = out.substr(0, out.find('\n'));
    const long cells = std::count(header.begin(), header.end(), '\t');
    EXPECT_EQ((rows + 1) * cells, std::count(out.begin(), out.end(), '\t'))
        << "every row has the header's cells";
    if (signal == SIGINT) {
      EXPECT_EQ(
          "integrale-cli: tabella interrotta: righe scritte " + std::to_string(rows) + " di 31\n",
          run.err);
    }
  }
}

}  // namespace
}  // namespace integrale
