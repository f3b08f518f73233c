#include "numtext/locale_settings.h"

#include <array>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <map>

namespace integrale {

namespace {

// A settings file is a few lines; reading stops here so that a wrong path (a device, a huge
// file) cannot stall the start of the program.
constexpr std::size_t kMaxSettingsBytes = 65536;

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

std::string SystemNumericLocaleName(const SystemLocaleSettings& settings) {
  for (const std::string& path : settings.files) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      continue;
    }
    std::string text(kMaxSettingsBytes, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return NumericLocaleName(text);
  }
  return "";
}

}  // namespace integrale
