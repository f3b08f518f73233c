#include "app/program_title.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/text_case.h"

namespace integrale {

namespace {

std::string_view FileNameOf(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The kernel marks the link of a file deleted (or replaced by rename) since it was opened. A file
// whose name really ends so still exists under it and keeps its name.
std::string WithoutDeletedMark(std::string path) {
  constexpr std::string_view kDeleted = " (deleted)";
  struct stat status {};
  if (path.ends_with(kDeleted) && lstat(path.c_str(), &status) != 0) {
    path.resize(path.size() - kDeleted.size());
  }
  return path;
}

}  // namespace

std::string ProgramTitleOf(std::string_view executable_path) {
  std::string_view name = FileNameOf(executable_path);
  name = name.substr(0, name.find('.'));
  return LowerCaseAfterFirst(name);
}

std::string ExecutablePath(const std::string& link) {
  // readlink does not say how long the whole path is: grow the buffer until the path leaves
  // room, so that a deep folder never cuts the title.
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink(link.c_str(), buffer.data(), buffer.size());
    if (length < 0) {
      return "";
    }
    if (static_cast<std::size_t>(length) < buffer.size()) {
      std::string path(buffer.data(), static_cast<std::size_t>(length));
      return WithoutDeletedMark(std::move(path));
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string TitlePath(std::string_view executable_path, std::string_view first_argument) {
  return std::string(executable_path.empty() ? first_argument : executable_path);
}

std::string ExecutableName(std::string_view first_argument) {
  return std::string(FileNameOf(TitlePath(ExecutablePath(), first_argument)));
}

std::string ProgramTitle(std::string_view first_argument) {
  return ProgramTitleOf(TitlePath(ExecutablePath(), first_argument));
}

}  // namespace integrale
