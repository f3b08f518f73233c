// The title rule: the executable's file name, cut at its first dot, lower case after the first
// character.
#include "app/program_title.h"

#include <gtest/gtest.h>

#include <string>

namespace integrale {
namespace {

TEST(ProgramTitle, FromTheExecutablesPath) {
  const std::string deep_folder = "/" + std::string(300, 'd') + "/" + std::string(200, 'e');
  struct Case {
    std::string path;
    std::string want;
  };
  const Case cases[] = {
      {"QUAD.EXE", "Quad"},
      {"Calc.V2.exe", "Calc"},
      {"/usr/bin/integrale", "integrale"},
      {"/opt/INTEGRALE", "Integrale"},
      {"/opt/v1.2/Tool", "Tool"},  // a dot in a folder cuts nothing
      {".hidden", ""},
      {"/usr/bin/", ""},
      {"", ""},
      {"/usr/bin/ÉCOLE.bin", "École"},
      {"/usr/bin/écOLE", "école"},  // the first character is never changed
      // A path longer than 255 bytes keeps its whole file name.
      {deep_folder + "/DeepTool.exe", "Deeptool"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.want, ProgramTitleOf(c.path)) << c.path.substr(0, 60);
  }
}

TEST(ProgramTitle, OfThisProcess) {
  const std::string path = ExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ('/', path.front());
  EXPECT_EQ("shell_test", ExecutableName());
  EXPECT_EQ("shell_test", ProgramTitle());
}

}  // namespace
}  // namespace integrale
