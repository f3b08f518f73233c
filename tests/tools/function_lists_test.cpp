// The lists of an expression's functions that the manual, the README and docs/python.md write
// by hand name exactly the engine's table of operations (engine/expression_operations.h): every
// function, alias and window spelling once, and nothing else. The tool's help and the Python
// docstring are generated from the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/expression_operations.h"

namespace integrale {
namespace {

std::vector<std::string> TableNames() {
  std::vector<std::string> names;
  for (const OperationRow& row : kOperations) {
    if (row.notation != Notation::kFunction) {
      continue;
    }
    names.emplace_back(row.name);
    for (const std::string_view alias : row.aliases) {
      if (!alias.empty()) {
        names.emplace_back(alias);
      }
    }
    for (const std::string_view name : row.window_names) {
      if (!name.empty()) {
        names.emplace_back(name);
      }
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string FileText(const std::string& path) {
  std::ifstream file(std::string(INTEGRALE_SOURCE_DIR) + "/" + path);
  EXPECT_TRUE(file) << path;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void AddWords(std::string_view text, std::vector<std::string>& words) {
  std::istringstream in{std::string(text)};
  for (std::string word; in >> word;) {
    words.push_back(word);
  }
}

// Markdown: the words of the code spans, `between backticks`.
std::vector<std::string> CodeSpanWords(std::string_view list) {
  std::vector<std::string> words;
  for (std::size_t open = list.find('`'); open != std::string_view::npos;) {
    const std::size_t close = list.find('`', open + 1);
    if (close == std::string_view::npos) {
      break;
    }
    AddWords(list.substr(open + 1, close - open - 1), words);
    open = list.find('`', close + 1);
  }
  return words;
}

// A man page: the words set in bold, by .B (the rest of its line) or .BR (its quoted first
// argument, or its first word).
std::vector<std::string> BoldWords(std::string_view list) {
  std::vector<std::string> words;
  std::istringstream lines{std::string(list)};
  for (std::string line; std::getline(lines, line);) {
    std::string_view rest(line);
    if (rest.starts_with(".B ")) {
      AddWords(rest.substr(3), words);
    } else if (rest.starts_with(".BR ")) {
      rest.remove_prefix(4);
      if (rest.starts_with('"')) {
        AddWords(rest.substr(1, rest.find('"', 1) - 1), words);
      } else {
        AddWords(rest.substr(0, rest.find(' ')), words);
      }
    }
  }
  return words;
}

TEST(FunctionLists, TheDocumentsNameTheTablesFunctions) {
  struct Case {
    const char* path;
    const char* begin;  // where the list begins, included
    const char* end;    // where it ends: the constants, not included
    std::vector<std::string> (*words)(std::string_view);
  };
  const Case cases[] = {
      {"README.md", "`sqrt ", "`pi`", CodeSpanWords},
      {"docs/python.md", "`sqrt ", "`pi`", CodeSpanWords},
      {"tools/integrale-cli.1", ".BR \"sqrt ", ".B pi\n", BoldWords},
  };
  const std::vector<std::string> want = TableNames();
  for (const Case& c : cases) {
    const std::string text = FileText(c.path);
    const std::size_t begin = text.find(c.begin);
    const std::size_t end = text.find(c.end, begin == std::string::npos ? 0 : begin);
    if (begin == std::string::npos || end == std::string::npos) {
      ADD_FAILURE() << c.path << ": no list from " << c.begin << " to " << c.end;
      continue;
    }
    std::vector<std::string> got = c.words(std::string_view(text).substr(begin, end - begin));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(want, got) << c.path;
  }
}

}  // namespace
}  // namespace integrale
