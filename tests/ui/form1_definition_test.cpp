// Every control of the main window against its designed definition, as the widgets show it.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/qt_convert.h"
#include "ui/form1.h"

namespace integrale {
namespace {

// Red sits in the high byte and blue in the low one, so kBlue is 0x0000FF. TextColor and
// Background return their colours in this same layout, which is what lets the test compare them
// with a plain EXPECT_EQ.
constexpr TColor kMaroon = 0x800000, kRed = 0xFF0000, kBlue = 0x0000FF, kSilver = 0xC0C0C0,
                 kWhite = 0xFFFFFF, kFace = 0xF0F0F0, kBorder = 0xB4B4B4;

// One expected row per control. A row states what the widget must show once the form is built, so
// a change to the form's layout, fonts or captions has to be made here as well.
struct ControlCase {
  const char* kind;  // Qt class behind the control
  const char* name;
  int left, top, width, height;
  // Empty for the line edits, where it stands for the text of the field: each field must start out
  // blank.
  const char* caption;
  TColor font_color;
  // Compared with QFont::pixelSize(), which is -1 for a font sized in points, so the row also
  // requires that the size was set in pixels.
  int pixel_height;
  bool underline;
  TColor background;
  // -1 marks a control the Tab key never stops at. From 0 up it is a stop, and the test derives
  // the expected focus policy from that sign alone.
  int tab_order;
  Qt::CursorShape cursor;
  const char* handler;
  // A field and the label that describes it carry the same text, as Label3 and Edit2 do, so both
  // rows change together. Headings and buttons leave it empty.
  const char* accessible_name;
};

// In the order of the definition, which is the order of creation.
const ControlCase kControls[] = {
    {"QLabel", "Label1", 96, 24, 324, 20, "INTEGRALE di alcune funzioni, x in [a,b]", kMaroon, 16,
     false, kFace, -1, Qt::ArrowCursor, "", ""},
    {"QLabel", "Label3", 96, 232, 209, 16, "INTEGRALE(Formula chiusa)=", kRed, 13, false, kFace, -1,
     Qt::ArrowCursor, "", "Risultato, formula chiusa"},
    {"QLabel", "Label4", 168, 8, 123, 16, "TRELVONIK", kMaroon, 13, false, kFace, -1,
     Qt::ArrowCursor, "", ""},
    {"QLabel", "Label5", 96, 136, 18, 16, "a=", kMaroon, 13, false, kFace, -1, Qt::ArrowCursor, "",
     "Estremo inferiore a"},
    {"QLabel", "Label6", 168, 136, 18, 16, "b=", kMaroon, 13, false, kFace, -1, Qt::ArrowCursor, "",
     "Estremo superiore b"},
    {"QLabel", "Label7", 168, 160, 135, 16, "Numero dei passi =", kMaroon, 13, false, kFace, -1,
     Qt::ArrowCursor, "", "Numero dei passi N"},
    {"QLabel", "Label8", 128, 184, 147, 16, "Metodo dei TRAPEZI", kMaroon, 13, false, kFace, -1,
     Qt::ArrowCursor, "", ""},
    {"QLabel", "Label9", 96, 264, 209, 16, "INTEGRALE(Formula aperta)=", kRed, 13, false, kFace, -1,
     Qt::ArrowCursor, "", "Risultato, formula aperta"},
    {"QLabel", "Label10", 168, 304, 137, 16, "Valore interpolato =", kMaroon, 13, false, kFace, -1,
     Qt::ArrowCursor, "", "Valore interpolato"},
    {"QLabel", "Label11", 32, 72, 517, 16,
     " [1] Sqrt(4-x*x), [2] Sen(x)/x, [3] Exp(-x^2), [4] ArcTang(x)/Log(2+x^2), [5] x^n", kRed, 13,
     false, kBorder, -1, Qt::ArrowCursor, "", ""},
    {"QLabel", "Label12", 64, 104, 77, 16, "Scegli 1...5", kRed, 13, false, kSilver, -1,
     Qt::ArrowCursor, "", "Funzione, da 1 a 5"},
    {"QLabel", "Label2", 288, 104, 119, 16, "(Nel caso [5]), n=", kRed, 13, false, kFace, -1,
     Qt::ArrowCursor, "", "Esponente n, solo per la funzione 5"},
    {"QLineEdit", "Edit2", 304, 224, 81, 24, "", kRed, 13, false, kWhite, 0, Qt::IBeamCursor, "",
     "Risultato, formula chiusa"},
    {"QPushButton", "Button1", 24, 328, 65, 33, "ESCI", kRed, 16, true, kFace, 1, Qt::SplitHCursor,
     "Button1Click", ""},
    {"QPushButton", "Button2", 304, 184, 65, 33, "Calcola", kMaroon, 13, false, kFace, 2,
     Qt::WhatsThisCursor, "Button2Click", ""},
    {"QLineEdit", "Edit3", 115, 128, 38, 24, "", kBlue, 13, false, kSilver, 3, Qt::IBeamCursor, "",
     "Estremo inferiore a"},
    {"QLineEdit", "Edit4", 184, 128, 41, 24, "", kBlue, 13, false, kSilver, 4, Qt::IBeamCursor, "",
     "Estremo superiore b"},
    {"QLineEdit", "Edit5", 304, 152, 73, 24, "", kBlue, 13, false, kSilver, 5, Qt::IBeamCursor, "",
     "Numero dei passi N"},
    {"QLineEdit", "Edit6", 304, 256, 81, 24, "", kRed, 13, false, kWhite, 6, Qt::IBeamCursor, "",
     "Risultato, formula aperta"},
    {"QLineEdit", "Edit7", 304, 296, 81, 24, "", kMaroon, 13, false, kWhite, 7, Qt::IBeamCursor, "",
     "Valore interpolato"},
    {"QLineEdit", "Edit8", 144, 96, 33, 24, "", kRed, 13, false, kBorder, 8, Qt::IBeamCursor, "",
     "Funzione, da 1 a 5"},
    {"QLineEdit", "Edit1", 408, 96, 33, 24, "", kMaroon, 13, false, kSilver, 9, Qt::IBeamCursor, "",
     "Esponente n, solo per la funzione 5"},
};

// The widget must be of one of the three classes in the table: whatever is neither a label nor a
// line edit is taken for a button. A row of a new kind needs its own branch here and in the colour
// helpers below.
std::string Text(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    return qt::FromQString(label->text());
  }
  if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
    return qt::FromQString(edit->text());
  }
  return qt::FromQString(qobject_cast<const QPushButton*>(widget)->text());
}

// The colours the widget paints its text and its background in.
TColor TextColor(const QWidget* widget) {
  // Qt paints a field's text with Text, a button's with ButtonText and a label's with WindowText.
  // Reading one fixed role for all would check a colour that some of the controls never show.
  const QPalette::ColorRole role = qobject_cast<const QLineEdit*>(widget) ? QPalette::Text
                                   : qobject_cast<const QPushButton*>(widget)
                                       ? QPalette::ButtonText
                                       : QPalette::WindowText;
  return qt::FromQColor(widget->palette().color(role));
}

TColor Background(const QWidget* widget) {
  if (qobject_cast<const QLineEdit*>(widget) != nullptr) {
    return qt::FromQColor(widget->palette().color(QPalette::Base));
  }
  if (qobject_cast<const QPushButton*>(widget) != nullptr) {
    return qt::FromQColor(widget->palette().color(QPalette::Button));
  }
  // A label that does not fill its own background lets its parent show through, so the parent's
  // colour is the one seen. In the table only Label11 and Label12 expect something other than the
  // window's kFace.
  const QWidget* painter = widget->autoFillBackground() ? widget : widget->parentWidget();
  return qt::FromQColor(painter->palette().color(QPalette::Window));
}

// The designed box less what the control's frame takes: a caption wider than that is clipped.
int CaptionRoom(const QWidget* widget) {
  // A button gives up 8 pixels to its frame: Button1 is 65 wide, so "ESCI" has 57 to fit in.
  return qobject_cast<const QPushButton*>(widget) != nullptr ? widget->width() - 8
                                                             : widget->width();
}

TEST(Form1Definition, EveryControlAsDesigned) {
  TForm1 form;
  const QWidget* window = form.Widget();
  std::vector<std::string> created;
  // children() lists the objects in the order they were added, which is how the order of creation
  // is observed. Raising or lowering a widget would reorder the list, and children that are not
  // widgets are left out.
  for (const QObject* child : window->children()) {
    if (child->isWidgetType()) {
      created.push_back(qt::FromQString(child->objectName()));
    }
  }
  std::vector<std::string> defined;
  for (const ControlCase& c : kControls) {
    defined.push_back(c.name);
    const TControl* control = form.FindComponent(c.name);
    // An assertion, because the rest of the loop dereferences the control. The other checks are
    // expectations, so one run reports every wrong property of every row, each tagged with the
    // control's name.
    ASSERT_NE(nullptr, control) << c.name;
    const QWidget* widget = control->Widget();
    // className() gives the exact class of the meta-object, which is stricter than the
    // qobject_casts in the helpers: those also accept a subclass.
    EXPECT_STREQ(c.kind, widget->metaObject()->className()) << c.name;
    EXPECT_EQ(c.name, qt::FromQString(widget->objectName())) << c.name;
    // The geometry is relative to the parent, so left and top count from the window's client area
    // and not from the screen.
    EXPECT_EQ(QRect(c.left, c.top, c.width, c.height), widget->geometry()) << c.name;
    EXPECT_EQ(c.caption, Text(widget)) << c.name;
    // Asks the control and not the widget: QWidget::isVisible() stays false while the window
    // around it is hidden, and this test never calls Show().
    EXPECT_TRUE(control->Visible()) << c.name;

    const QFont font = widget->font();
    EXPECT_EQ("MS Sans Serif", qt::FromQString(font.family())) << c.name;
    // font.family() above is just the name asked for; QFontInfo tells which installed font was
    // matched to it. The caption widths measured below depend on that match, hence the two
    // accepted families.
    const std::string family = qt::FromQString(QFontInfo(font).family());
    EXPECT_TRUE(family == "Liberation Sans" || family == "DejaVu Sans") << c.name << ": " << family;
    EXPECT_EQ(c.pixel_height, font.pixelSize()) << c.name;
    EXPECT_TRUE(font.bold()) << c.name;
    EXPECT_EQ(c.underline, font.underline()) << c.name;
    // Labels, fields and buttons all have a Qt property named "text", so no cast is needed here.
    // An empty field measures 0 and passes; a caption exactly as wide as its room still fits.
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(widget->property("text").toString()),
              CaptionRoom(widget))
        << c.name << " caption does not fit";

    EXPECT_EQ(c.font_color, TextColor(widget)) << c.name;
    EXPECT_EQ(c.background, Background(widget)) << c.name;
    EXPECT_EQ(c.tab_order, control->TabOrder()) << c.name;
    // StrongFocus takes the focus by Tab and by click. The comparison includes 0, since Edit2 is
    // the first stop with that very number.
    EXPECT_EQ(c.tab_order >= 0 ? Qt::StrongFocus : Qt::NoFocus, widget->focusPolicy()) << c.name;
    EXPECT_EQ(c.cursor, widget->cursor().shape()) << c.name;
    EXPECT_EQ(c.accessible_name, qt::FromQString(widget->accessibleName())) << c.name;

    const auto* button = dynamic_cast<const TButton*>(control);
    // For a control that is not a TButton the found value is the empty string, so its row must
    // leave the handler empty too.
    EXPECT_EQ(c.handler, button != nullptr ? button->HandlerName() : "") << c.name;
    if (const auto* push = qobject_cast<const QPushButton*>(widget)) {
      // In a dialog, a default or auto-default button is pressed by Enter typed in another
      // control. Both flags must be off for Enter in a field to do nothing.
      EXPECT_FALSE(push->isDefault()) << c.name;
      EXPECT_FALSE(push->autoDefault()) << c.name;
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
      EXPECT_FALSE(edit->isReadOnly()) << c.name;
      // QLineEdit stops at 32767 characters unless told otherwise, so this holds only if the form
      // lifts the limit itself.
      EXPECT_EQ(std::numeric_limits<int>::max(), edit->maxLength()) << c.name;
    }
  }
  // The loop looks up just the names in the table. A widget the table does not list, or two
  // created in swapped order, shows up here.
  EXPECT_EQ(defined, created) << "order of creation";
}

TEST(Form1Definition, TheWindow) {
  TForm1 form;
  const QWidget* window = form.Widget();
  EXPECT_EQ("Form1", qt::FromQString(window->objectName()));
  EXPECT_EQ("INTEGRALE", qt::FromQString(window->windowTitle()));
  EXPECT_EQ(QSize(624, 371), window->size());
  EXPECT_EQ(QPoint(315, 116), window->pos());
  EXPECT_EQ(kFace, qt::FromQColor(window->palette().color(QPalette::Window)));
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ((TFont{"MS Sans Serif", -13, kMaroon, true, false}), form.Font());
}

TEST(Form1Definition, TheClassDeclaresItsControlsInOrder) {
  TForm1 form;
  // These follow another order than kControls: Edit2 comes second here but after all the labels
  // there. The pointers are dereferenced unchecked, so the constructor must have set each one.
  const TControl* const declared[] = {
      form.Label1,  form.Edit2,  form.Button1, form.Label3,  form.Button2, form.Label4,
      form.Label5,  form.Label6, form.Edit3,   form.Edit4,   form.Label7,  form.Edit5,
      form.Label8,  form.Label9, form.Edit6,   form.Label10, form.Edit7,   form.Label11,
      form.Label12, form.Edit8,  form.Label2,  form.Edit1,
  };
  // Runs parallel to the array above: entry i here is the name expected of member i there, as
  // "Button1" for form.Button1 at 2. A new control goes into both at the same place.
  const char* const names[] = {"Label1",  "Edit2",  "Button1", "Label3",  "Button2", "Label4",
                               "Label5",  "Label6", "Edit3",   "Edit4",   "Label7",  "Edit5",
                               "Label8",  "Label9", "Edit6",   "Label10", "Edit7",   "Label11",
                               "Label12", "Edit8",  "Label2",  "Edit1"};
  for (std::size_t i = 0; i < std::size(names); ++i) {
    EXPECT_EQ(names[i], declared[i]->Name()) << "declaration " << i;
  }
}

}  // namespace
}  // namespace integrale
