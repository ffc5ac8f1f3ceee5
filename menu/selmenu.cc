// The selection menu: frame, list and highlight, and the key loop that moves it.

#include "menu/kerbel.h"
#include "menu/selmenu.h"
#include "platform/console/console.h"
#include "platform/cp866.h"
#include "platform/graph/graph.h"

namespace {

constexpr int kItems = 5;
constexpr int kLabelRoom = 40;

// "Запустить" is run, "Установить" install.
constexpr Cp866Text<kLabelRoom> MenuItems[kItems] = {
    ToCp866<kLabelRoom>("Запустить Partition Magic 8.0"),
    ToCp866<kLabelRoom>("Запустить Volcov Commander"),
    ToCp866<kLabelRoom>("Установить Windows 95"),
    ToCp866<kLabelRoom>("Установить Windows 98"),
    ToCp866<kLabelRoom>("Установить Windows Millennium Edition")};

// Item k: label centred on (320, 100 + 30k), bar over columns 90..550, rows 90 + 30k
// to 115 + 30k.
constexpr int kLabelX = 320;
int LabelRow(int item) { return 100 + 30 * item; }
int BarTop(int item) { return 90 + 30 * item; }
int BarBottom(int item) { return 115 + 30 * item; }

enum : u8 { kEnter = 13, kEscape = 27, kUp = 72, kDown = 80 };

}  // namespace

void DrawMenuFrame() {
  SetColor(Yellow);
  SetBkColor(LightBlue);
  SetFillStyle(XHatchFill, LightCyan);
  Rectangle(80, 100, 560, 280);
  FloodFill(201, 121, Yellow);  // the whole inside, whatever was drawn there
  SetColor(Blue);            // the outline in the screen's blue: not seen
  Rectangle(80, 100, 560, 280);
  SetFillStyle(SolidFill, Blue);
  Bar(85, 105, 555, 275);  // leaves a 4-pixel cross-hatched band around the panel
  SetTextJustify(CenterText, CenterText);
  SetTextStyle(SmallFont, HorizDir, 7);
}

void DrawMenuList(u8 item) {
  // The menu's four colours: they never change during a call.
  const u8 NormalTextColor = Yellow;
  const u8 NormalFillColor = Blue;
  const u8 HighlightTextColor = Red;
  const u8 HighlightFillColor = LightCyan;
  SetColor(NormalTextColor);
  SetFillStyle(SolidFill, NormalFillColor);
  Bar(90, 120, 550, 265);
  for (int k = 1; k <= kItems; ++k) OutTextXY(kLabelX, LabelRow(k), MenuItems[k - 1].CStr());
  if (item >= 1 && item <= kItems) {
    SetColor(HighlightTextColor);
    SetFillStyle(SolidFill, HighlightFillColor);
    Bar(90, BarTop(item), 550, BarBottom(item));
    OutTextXY(kLabelX, LabelRow(item), MenuItems[item - 1].CStr());
  }
}

u8 RunSelectionMenu() {
  DrawMenuFrame();

  u8 CurrentItem = 1;
  bool RedrawPending = true;
  bool SelectionDone = false;
  u8 LastKey;

  do {
    if (Crt::KeyPressed()) {
      LastKey = static_cast<u8>(Crt::ReadKey());
      // Keys typed during a repaint are dropped, so the bar never lags behind a held
      // key; the held scan code of an extended key is the console's and survives.
      Crt::FlushTypeAhead();
      // Each character is tested, the scan code of an extended key as well as its 0:
      // cursor up and down arrive as 0, 72 and 0, 80.
      if (LastKey == kEscape) {
        CurrentItem = 0;
        SelectionDone = true;
      }
      if (LastKey == kUp) {
        CurrentItem = CurrentItem <= 1 ? kItems : CurrentItem - 1;
        RedrawPending = true;
      }
      if (LastKey == kDown) {
        CurrentItem = CurrentItem >= kItems ? 1 : CurrentItem + 1;
        RedrawPending = true;
      }
      if (LastKey == kEnter) SelectionDone = true;
    }
    if (RedrawPending) {
      RedrawPending = false;
      DrawMenuList(CurrentItem);
    }
  } while (!SelectionDone);
  return CurrentItem;
}
