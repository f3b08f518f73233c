#include "ui/form1_definition.h"

#include <string>

#include "engine/integrand_choices.h"
#include "numtext/number_text.h"

namespace integrale {

namespace {

TFont FontOf(TColor color, int height, bool underline = false) {
  return TFont{"MS Sans Serif", height, color, true, underline};
}

constexpr auto kLabel = TControlKind::Label;
constexpr auto kEdit = TControlKind::Edit;
constexpr auto kButton = TControlKind::Button;
constexpr auto kNone = TCursor::crDefault;
constexpr int kNoTab = -1;
const std::optional<TFont> kWindowsFont;
const std::optional<TColor> kWindowsColor;

// The captions beside the fields are symbols ("a=", "Scegli 1...5") that a screen reader reads
// out sign by sign; the fields' names say in words what each holds, and the function field lists
// the five functions that the red label shows as formulas: "1, radice quadrata di 4 meno x al
// quadrato; 2, seno di x diviso x; …; 5, x elevato alla n".
std::string FunctionsInWords() {
  std::string list;
  for (const IntegrandChoice& choice : kIntegrandChoices) {
    list += (list.empty() ? "" : "; ") + FormatIntegerText(choice.number) + ", " +
            std::string(choice.words);
  }
  return list;
}

// " [1] Sqrt(4-x*x), [2] Sen(x)/x, [3] Exp(-x^2), [4] ArcTang(x)/Log(2+x^2), [5] x^n": the
// engine's functions as the red label lists them.
std::string FunctionList() {
  std::string list;
  for (const IntegrandChoice& choice : kIntegrandChoices) {
    list += (list.empty() ? " " : ", ") + ChoiceListEntry(choice);
  }
  return list;
}

TFormDefinition MakeForm1Definition() {
  const TFont red = FontOf(clRed, -13);
  const TFont blue = FontOf(clBlue, -13);
  return TFormDefinition{
      "Form1",
      "INTEGRALE",
      315,
      116,
      640,
      410,
      FontOf(clMaroon, -13),
      clBtnFace,
      {
          // Kind, Name, Left, Top, Width, Height, Caption, Font, Color, TabOrder, Cursor, OnClick,
          // and, for the fields, AccessibleName and AccessibleDescription
          {kLabel, "Label1", 96, 24, 324, 20, "INTEGRALE di alcune funzioni, x in [a,b]",
           FontOf(clMaroon, -16), kWindowsColor, kNoTab, kNone, ""},
          {kLabel, "Label3", 96, 232, 209, 16, "INTEGRALE(Formula chiusa)=", red, kWindowsColor,
           kNoTab, kNone, ""},
          {kLabel, "Label4", 168, 8, 123, 16, "TRELVONIK", kWindowsFont, kWindowsColor, kNoTab,
           kNone, ""},
          {kLabel, "Label5", 96, 136, 18, 16, "a=", kWindowsFont, kWindowsColor, kNoTab, kNone, ""},
          {kLabel, "Label6", 168, 136, 18, 16, "b=", kWindowsFont, kWindowsColor, kNoTab, kNone,
           ""},
          {kLabel, "Label7", 168, 160, 135, 16, "Numero dei passi =", kWindowsFont, kWindowsColor,
           kNoTab, kNone, ""},
          {kLabel, "Label8", 128, 184, 147, 16, "Metodo dei TRAPEZI", kWindowsFont, kWindowsColor,
           kNoTab, kNone, ""},
          {kLabel, "Label9", 96, 264, 209, 16, "INTEGRALE(Formula aperta)=", red, kWindowsColor,
           kNoTab, kNone, ""},
          {kLabel, "Label10", 168, 304, 137, 16, "Valore interpolato =", kWindowsFont,
           kWindowsColor, kNoTab, kNone, ""},
          {kLabel, "Label11", 32, 72, 517, 16, FunctionList(), red, clActiveBorder, kNoTab, kNone,
           ""},
          {kLabel, "Label12", 64, 104, 77, 16, "Scegli 1...5", red, clSilver, kNoTab, kNone, ""},
          {kLabel, "Label2", 288, 104, 119, 16, "(Nel caso [5]), n=", red, kWindowsColor, kNoTab,
           kNone, ""},
          {kEdit, "Edit2", 304, 224, 81, 24, "", red, clWindow, 0, kNone, "",
           "Risultato, formula chiusa"},
          {kButton, "Button1", 24, 328, 65, 33, "ESCI", FontOf(clRed, -16, true), kWindowsColor, 1,
           TCursor::crHSplit, "Button1Click"},
          {kButton, "Button2", 304, 184, 65, 33, "Calcola", kWindowsFont, kWindowsColor, 2,
           TCursor::crHelp, "Button2Click"},
          {kEdit, "Edit3", 115, 128, 38, 24, "", blue, clSilver, 3, kNone, "",
           "Estremo inferiore a"},
          {kEdit, "Edit4", 184, 128, 41, 24, "", blue, clSilver, 4, kNone, "",
           "Estremo superiore b"},
          {kEdit, "Edit5", 304, 152, 73, 24, "", blue, clSilver, 5, kNone, "",
           "Numero dei passi N"},
          {kEdit, "Edit6", 304, 256, 81, 24, "", red, clWindow, 6, kNone, "",
           "Risultato, formula aperta"},
          {kEdit, "Edit7", 304, 296, 81, 24, "", kWindowsFont, clWindow, 7, kNone, "",
           "Valore interpolato"},
          {kEdit, "Edit8", 144, 96, 33, 24, "", red, clActiveBorder, 8, kNone, "",
           "Funzione, da 1 a 5", FunctionsInWords()},
          {kEdit, "Edit1", 408, 96, 33, 24, "", kWindowsFont, clSilver, 9, kNone, "",
           "Esponente n, solo per la funzione 5"},
      },
  };
}

}  // namespace

const TFormDefinition& Form1Definition() {
  static const TFormDefinition definition = MakeForm1Definition();
  return definition;
}

}  // namespace integrale
