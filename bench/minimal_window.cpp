// The baseline of the start-up figures: the least a Qt Widgets program does to show one empty
// window of the size of INTEGRALE's client area.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(624, 371);
  window.show();
  return QApplication::exec();
}
