#include "tools/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "tools/output.h"

namespace integrale {

namespace {

// Another run writing the same picture at the same time has its own process number; a name
// left by a run that was killed is skipped.
constexpr int kTemporaryNames = 100;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  struct stat target = {};
  const bool exists = ::stat(path_.c_str(), &target) == 0;
  // A folder, or a name ending in "/", can never become the file; nor can a name under a file.
  if ((exists && S_ISDIR(target.st_mode)) || NameOf(path_).empty()) {
    Fail(EISDIR);
    return;
  }
  if (!exists && errno == ENOTDIR) {
    Fail(ENOTDIR);
    return;
  }
  const std::string stem =
      FolderOf(path_) + "." + NameOf(path_) + "." + std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < kTemporaryNames && fd_ < 0; ++attempt) {
    temporary_ = stem + (attempt == 0 ? "" : std::to_string(attempt) + ".") + "tmp";
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) {
      break;
    }
  }
  if (fd_ < 0) {
    temporary_.clear();
    Fail(errno);
    return;
  }
  // A file that is replaced keeps its permissions, as when it was overwritten in place.
  if (exists && S_ISREG(target.st_mode)) {
    static_cast<void>(::fchmod(fd_, target.st_mode & 07777));
  }
}

OutputFile::~OutputFile() {
  Discard();
}

void OutputFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

bool OutputFile::Commit(std::string_view document) {
  if (fd_ < 0) {
    return false;
  }
  const bool written = WriteAll(fd_, document) && ::fsync(fd_) == 0;
  const int saved = errno;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!written || !closed) {
    Fail(written ? errno : saved);
    Discard();
    return false;
  }
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    Fail(errno);
    Discard();
    return false;
  }
  temporary_.clear();
  return true;
}

void OutputFile::Fail(int error_number) {
  error_ =
      "impossibile scrivere «" + path_ + "»: " + SystemReasonText(error_number, FileUse::kWrite);
}

}  // namespace integrale
