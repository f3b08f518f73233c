// The main of the Qt tests: the application object on the offscreen platform, then the tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/application.h"

int main(int argc, char** argv) {
  // Also when the test lists its cases at build time, where no display may exist, and never as
  // windows on a developer's desktop.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  std::string name = argv[0];
  name = name.substr(name.rfind('/') + 1);
  integrale::TApplication application(argc, argv, name);
  return RUN_ALL_TESTS();
}
