#include "platform/graph/tests/scene.h"

#include "generated/font_images.h"
#include "platform/graph/graph.h"

namespace {

int simplexFont, smallFont;

// Bars of all 16 colours along the top, starting inside a byte of the plane and
// ending inside another, each with a rectangle one pixel outside it.
void DrawColourBars() {
  for (int c = 0; c < 16; ++c) {
    int x = 5 + 39 * c;
    SetFillStyle(SolidFill, c);
    Bar(x, 3, x + 30, 40);
    SetColor(15 - c);
    Rectangle(x - 1, 2, x + 31, 41);
  }
}

// The three patterns side by side, the cross-hatch also at an odd start so that its
// tile must stay tied to the screen, not to the bar.
void DrawPatterns() {
  SetFillStyle(XHatchFill, LightCyan);
  Bar(10, 50, 120, 110);
  SetFillStyle(XHatchFill, Yellow);
  Bar(131, 53, 197, 107);
  SetFillStyle(EmptyFill, LightRed);
  Bar(210, 50, 260, 110);
  SetFillStyle(SolidFill, Magenta);
  Bar(275, 60, 275, 100);  // one column
  Bar(280, 80, 330, 80);   // one row
}

// Bars and rectangles that reach past every edge of the screen.
void DrawClipped() {
  SetFillStyle(XHatchFill, Green);
  Bar(-20, 440, 30, 520);
  SetFillStyle(SolidFill, Red);
  Bar(610, -15, 700, 20);
  SetColor(White);
  Rectangle(-5, 200, 40, 230);
  Rectangle(600, 440, 660, 500);
  Rectangle(-10, -10, 700, 500);  // wholly outside: nothing
}

// A white box with closed holes, one holding a loose pixel of every colour, and a
// wall with a gap: the fill goes round the holes and through the gap. A second fill
// inside one hole in the border colour itself.
void DrawFills() {
  SetColor(White);
  Rectangle(350, 50, 630, 200);
  for (int k = 0; k < 4; ++k) Rectangle(370 + 60 * k, 70, 400 + 60 * k, 110);
  Rectangle(360, 150, 500, 150);
  Rectangle(502, 150, 620, 150);
  for (int c = 0; c < 16; ++c) {
    SetFillStyle(SolidFill, c);
    Bar(372 + c, 100, 372 + c, 100);
  }
  SetFillStyle(XHatchFill, LightGreen);
  FloodFill(355, 190, White);
  SetFillStyle(SolidFill, White);
  FloodFill(435, 90, White);

  // A comb: walls in every other column, joined along the top, so that every row of
  // the fill is many short runs between border pixels (within the work buffer).
  Rectangle(40, 420, 72, 466);
  for (int x = 43; x < 72; x += 2) Rectangle(x, 424, x, 466);
  SetFillStyle(XHatchFill, LightRed);
  FloodFill(41, 440, White);
}

// Text of both fonts: every justification, several sizes, Cyrillic letters (code page
// 866), and text cut by the left and bottom edges. The letters in the filled box are
// its obstacles, so the fill must leave their insides alone.
void DrawTexts() {
  SetColor(Yellow);
  SetTextStyle(simplexFont, HorizDir, 4);
  SetTextJustify(LeftText, TopText);
  OutTextXY(10, 120, "Agq 0123");
  SetTextStyle(simplexFont, HorizDir, 7);
  SetTextJustify(RightText, BottomText);
  SetColor(LightMagenta);
  OutTextXY(630, 290, "\x8F\xE0\xA8\xA2\xA5\xE2");  // "Привет"
  SetTextStyle(smallFont, HorizDir, 5);
  SetTextJustify(CenterText, CenterText);
  SetColor(White);
  OutTextXY(200, 215, "centred: small font 5");
  SetTextStyle(smallFont, HorizDir, 10);
  SetTextJustify(LeftText, BottomText);
  SetColor(LightCyan);
  OutTextXY(-12, 400, "Wide \xAC\xA5\xAD\xEE");  // "меню"
  SetTextStyle(smallFont, HorizDir, 3);
  SetTextJustify(LeftText, TopText);
  SetColor(LightGreen);
  OutTextXY(300, 470, "gjpqy: cut by the bottom edge");

  SetColor(White);
  Rectangle(350, 330, 620, 410);
  SetTextStyle(simplexFont, HorizDir, 5);
  SetTextJustify(CenterText, CenterText);
  OutTextXY(485, 370, "BOX 8");
  SetFillStyle(SolidFill, Blue);
  FloodFill(352, 332, White);
}

}  // namespace

bool RegisterSceneGraphics() {
  if (RegisterBGIdriver(&EgaVgaDriver) < 0) return false;
  simplexFont = RegisterBGIfont(SimplexFontImage);
  smallFont = RegisterBGIfont(SmallFontImage);
  return simplexFont > 0 && smallFont > 0;
}

int SceneSimplexFont() { return simplexFont; }
int SceneSmallFont() { return smallFont; }

bool StartSceneGraphics() {
  int driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  return GraphResult() == grOk;
}

void DrawTestScene() {
  SetFillStyle(SolidFill, DarkGrey);
  Bar(0, 0, GetMaxX(), GetMaxY());
  DrawColourBars();
  DrawPatterns();
  DrawClipped();
  DrawFills();
  DrawTexts();
  // Pixel value 0 (the clear bits of the patterns, the black bar) now shows brown.
  SetBkColor(Brown);
}
