#include "numtext/locale_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <map>
#include <optional>

namespace integrale {

namespace {

// A settings file is a few lines; reading stops here so that a huge file cannot stall the start
// of the program. Far more than any line a tool writes: a long comment does not hide the names
// after it.
constexpr std::size_t kMaxSettingsBytes = std::size_t{16} << 20;
constexpr std::size_t kFirstReadBytes = std::size_t{64} << 10;

// The file closed on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// The text of a regular file, or nothing when it cannot be read. Only a regular file counts, and
// it is opened without waiting: a folder, a device or a pipe without a writer in its place must
// neither block the program nor hide the next file of the list.
std::optional<std::string> ReadSettingsFile(const std::string& path) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat status {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  std::string text;
  std::size_t length = 0;
  while (length < kMaxSettingsBytes) {
    if (length == text.size()) {
      text.resize(text.empty() ? kFirstReadBytes : std::min(2 * text.size(), kMaxSettingsBytes));
    }
    const ssize_t got = ::read(file.get(), text.data() + length, text.size() - length);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return std::nullopt;
    }
    if (got == 0) {
      break;
    }
    length += static_cast<std::size_t>(got);
  }
  text.resize(length);
  return text;
}

std::string_view TrimBlanks(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && blank(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

std::string_view Unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// NAME=value into the map; anything else on the line is ignored.
void ReadSettingLine(std::string_view line, std::map<std::string, std::string, std::less<>>& to) {
  line = TrimBlanks(line);
  if (line.empty() || line.front() == '#') {
    return;
  }
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    return;
  }
  const std::string_view name = TrimBlanks(line.substr(0, equals));
  to[std::string(name)] = std::string(Unquoted(TrimBlanks(line.substr(equals + 1))));
}

}  // namespace

std::string NumericLocaleName(std::string_view settings_text) {
  std::map<std::string, std::string, std::less<>> settings;
  while (!settings_text.empty()) {
    const std::size_t end = settings_text.find('\n');
    ReadSettingLine(settings_text.substr(0, end), settings);
    settings_text.remove_prefix(end == std::string_view::npos ? settings_text.size() : end + 1);
  }
  for (const std::string_view name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    if (const auto found = settings.find(name); found != settings.end() && !found->second.empty()) {
      return found->second;
    }
  }
  return "";
}

bool IsLocaleName(std::string_view name) {
  const auto printable = [](unsigned char c) { return c >= 0x20 && c <= 0x7E; };
  return !name.empty() && std::all_of(name.begin(), name.end(), printable);
}

std::string SystemNumericLocaleName(const SystemLocaleSettings& settings) {
  for (const std::string& path : settings.files) {
    if (const std::optional<std::string> text = ReadSettingsFile(path)) {
      return NumericLocaleName(*text);
    }
  }
  return "";
}

}  // namespace integrale
