// The program takes no arguments: an application object started with Qt's own options shows its
// windows as designed. Its own main hands it the options, in place of the usual test main.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/qt_convert.h"

namespace integrale {
namespace {

class PlainForm : public TForm {
 public:
  PlainForm() : TForm("PlainForm") {
    SetCaption("INTEGRALE");
    SetBounds(315, 116, 640, 410);
  }
};

TEST(QtOptions, ReachNeitherQtNorTheWindow) {
  EXPECT_EQ(1, QCoreApplication::arguments().size());
  EXPECT_EQ(Qt::LeftToRight, QApplication::layoutDirection());
  EXPECT_EQ("", qt::FromQString(qApp->styleSheet()));
  EXPECT_EQ("fusion", qt::FromQString(QApplication::style()->name()));

  PlainForm form;
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  EXPECT_EQ("INTEGRALE", form.Caption());
  EXPECT_EQ(624, form.ClientWidth());
  EXPECT_EQ(371, form.ClientHeight());
  EXPECT_FALSE(form.Widget()->isRightToLeft());
}

}  // namespace
}  // namespace integrale

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  std::string options[] = {"-reverse",      "-stylesheet", "/nonexistent/style.qss",
                           "-qwindowtitle", "Titolo",      "-qwindowgeometry",
                           "100x100+0+0",   "-style",      "Windows",
                           "-platform",     "minimal"};
  std::vector<char*> arguments = {argv[0]};
  for (std::string& option : options) {
    arguments.push_back(option.data());
  }
  arguments.push_back(nullptr);
  integrale::TApplication application(static_cast<int>(arguments.size()) - 1, arguments.data(),
                                      "qt_options_test");
  return RUN_ALL_TESTS();
}
