// The selection menu: frame, list and highlight, and the key loop that moves it.

#include "menu/items.h"
#include "menu/kerbel.h"
#include "menu/layout.h"
#include "menu/selmenu.h"
#include "platform/console/console.h"
#include "platform/graph/graph.h"

namespace {

using namespace MenuLayout;

enum : u8 { kEnter = 13, kEscape = 27, kUp = 72, kDown = 80 };

}  // namespace

void DrawMenuFrame() {
  SetColor(Yellow);
  SetBkColor(LightBlue);
  SetFillStyle(XHatchFill, LightCyan);
  const int bottom = FrameBottom(MenuItemCount);
  Rectangle(kFrameLeft, kFrameTop, kFrameRight, bottom);
  FloodFill(201, 121, Yellow);  // the whole inside, whatever was drawn there
  SetColor(Blue);            // the outline in the screen's blue: not seen
  Rectangle(kFrameLeft, kFrameTop, kFrameRight, bottom);
  SetFillStyle(SolidFill, Blue);
  // Leaves a 4-pixel cross-hatched band around the panel.
  Bar(kFrameLeft + 5, kFrameTop + 5, kFrameRight - 5, PanelBottom(MenuItemCount));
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
  const int count = MenuItemCount;
  Bar(kBarLeft, BarTop(1), kBarRight, ListBottom(count));
  for (int k = 1; k <= count; ++k) OutTextXY(kLabelX, LabelRow(k), MenuItems[k - 1].label);
  if (item >= 1 && item <= count) {
    SetColor(HighlightTextColor);
    SetFillStyle(SolidFill, HighlightFillColor);
    Bar(kBarLeft, BarTop(item), kBarRight, BarBottom(item));
    OutTextXY(kLabelX, LabelRow(item), MenuItems[item - 1].label);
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
        CurrentItem = CurrentItem <= 1 ? MenuItemCount : CurrentItem - 1;
        RedrawPending = true;
      }
      if (LastKey == kDown) {
        CurrentItem = CurrentItem >= MenuItemCount ? 1 : CurrentItem + 1;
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
