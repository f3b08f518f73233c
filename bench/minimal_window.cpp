// The baseline of the start-up figures: the least any calculator window pays, a window of the
// size of INTEGRALE's client area with a label, a field with an accessible name and a button,
// each showing text. Against a window that draws no text the comparison would count the fonts,
// the shaping of text and the accessibility of a field as INTEGRALE's own cost.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(624, 371);
  QLabel label("a=", &window);
  label.move(96, 136);
  QLineEdit field("1.5", &window);
  field.setAccessibleName("Estremo inferiore a");
  field.setGeometry(115, 128, 38, 24);
  label.setBuddy(&field);
  QPushButton button("Calcola", &window);
  button.setGeometry(304, 184, 65, 33);
  window.show();
  return QApplication::exec();
}
