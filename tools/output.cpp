#include "tools/output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace integrale {

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool WriteFile(const std::string& path, std::string_view document) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    return false;
  }
  const bool written = WriteAll(fd, document);
  const int saved = errno;
  const bool closed = ::close(fd) == 0;
  if (!written) {
    errno = saved;
  }
  return written && closed;
}

void ReportSystemError(std::string_view what, int error_number) {
  ReportProblem(std::string(what) + ": " + std::strerror(error_number));
}

void ReportProblem(std::string_view reason) {
  std::string line = "integrale-cli: ";
  line += reason;
  line += '\n';
  // Nothing more can be done when standard error itself refuses.
  static_cast<void>(WriteAll(STDERR_FILENO, line));
}

}  // namespace integrale
