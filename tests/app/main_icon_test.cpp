// MAINICON is built into the program and becomes the windows' icon.
#include "app/main_icon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>

#include "platform/application.h"

namespace integrale {
namespace {

TEST(MainIcon, IsTheWindowIconAt32Pixels) {
  InstallMainIcon(TApplication::Instance());
  const QIcon icon = QApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
}

}  // namespace
}  // namespace integrale
