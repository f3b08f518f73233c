// Qt's own texts in Italian: the context menu that a right click opens on a field.
#include "platform/qt_translation.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/edit.h"
#include "platform/qt_convert.h"

namespace integrale {
namespace {

// The entries of the menu that a right click on the field opens, read while it is open.
std::vector<std::string> ContextMenuEntries(TEdit& edit) {
  QWidget* field = edit.Widget();
  const QPoint inside(5, 5);
  QContextMenuEvent event(QContextMenuEvent::Mouse, inside, field->mapToGlobal(inside));
  QApplication::sendEvent(field, &event);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu == nullptr) {
    return {"(no menu open)"};
  }
  std::vector<std::string> entries;
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) {
      entries.push_back(qt::FromQString(action->text()));
    }
  }
  menu->close();
  return entries;
}

TEST(QtTranslation, TheFieldsContextMenuIsItalian) {
  QWidget window;
  window.resize(200, 100);
  TEdit edit("Edit3", &window);
  edit.SetBounds(10, 10, 80, 24);
  edit.SetText("1,5");
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Undo, Redo, Cut, Copy, Paste, Delete, Select All, with their keys.
  const std::vector<std::string> want = {
      "Ann&ulla\tCtrl+Z", "&Rifai\tCtrl+Y", "&Taglia\tCtrl+X",         "&Copia\tCtrl+C",
      "&Incolla\tCtrl+V", "Elimina",        "Seleziona tutto\tCtrl+A",
  };
  EXPECT_EQ(want, ContextMenuEntries(edit));
}

// The program still starts without the file, with Qt's English texts.
TEST(QtTranslation, WithoutTheFileNothingIsLoaded) {
  EXPECT_TRUE(TQtTranslation(TQtTranslation::SystemFolder()).Loaded());
  EXPECT_FALSE(TQtTranslation("/nonexistent").Loaded());
}

}  // namespace
}  // namespace integrale
