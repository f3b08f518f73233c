#include "app/program_title.h"

#include <unistd.h>

#include <vector>

#include "platform/text_case.h"

namespace integrale {

namespace {

std::string_view FileNameOf(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string ProgramTitleOf(std::string_view executable_path) {
  std::string_view name = FileNameOf(executable_path);
  name = name.substr(0, name.find('.'));
  return LowerCaseAfterFirst(name);
}

std::string ExecutablePath() {
  // readlink does not say how long the whole path is: grow the buffer until the path leaves
  // room, so that a deep folder never cuts the title.
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) {
      return "";
    }
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string ExecutableName() {
  return std::string(FileNameOf(ExecutablePath()));
}

std::string ProgramTitle() {
  return ProgramTitleOf(ExecutablePath());
}

}  // namespace integrale
