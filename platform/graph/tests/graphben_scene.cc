/*
 * Draws the title and menu pictures with calls that share the graphics layer's current settings.
 * The title's outlines in colour 15 must come before its seed fills, which stop at that colour.
 * The list and error bar set no text style or justification, relying on the centred small text the
 * frame leaves.
 */
#include "platform/graph/tests/graphben_scene.h"
#include "platform/graph/tests/scene.h"

#include "brand_seeds.h"
#include "platform/graph/graph.h"

namespace {

// Texts in code page 866.
const char kBrandLine[] = "vexa - service";
// "Программу написал: автор, e-mail: author@example.org"
const char kCreditLine[] =
    "\x8F\xE0\xAE\xA3\xE0\xA0\xAC\xAC\xE3 \xAD\xA0\xAF\xA8\xE1\xA0\xAB: "
    "\xA0\xA2\xE2\xAE\xE0,  e-mail: author@example.org";
#define RUN "\x87\xA0\xAF\xE3\xE1\xE2\xA8\xE2\xEC "       // "Запустить "
#define INSTALL "\x93\xE1\xE2\xA0\xAD\xAE\xA2\xA8\xE2\xEC "  // "Установить "
const char* const kLabels[5] = {
    RUN "Partition Magic 8.0", RUN "Volcov Commander", INSTALL "Windows 95",
    INSTALL "Windows 98", INSTALL "Windows Millennium Edition"};

}  // namespace

void DrawTitleOutlines() {
  SetFillStyle(SolidFill, 1);
  Bar(0, 0, GetMaxX(), GetMaxY());
  SetTextStyle(SceneSimplexFont(), HorizDir, 9);
  SetColor(15);
  // No justification is set here, so the negative y counts on the left/top default of a fresh
  // graphics start.
  OutTextXY(80, -80, "@");
  SetTextStyle(SceneSimplexFont(), HorizDir, 5);
  SetColor(15);
  OutTextXY(153, -20, kBrandLine);
}

void FillTitle() {
  for (const Seed& s : BrandSeeds) {
    SetFillStyle(SolidFill, s.colour);
    FloodFill(s.x, s.y, 15);
  }
}

void DrawTitle() {
  DrawTitleOutlines();
  FillTitle();
  DrawCredit();
}

void DrawCredit() {
  SetTextJustify(LeftText, BottomText);
  SetColor(11);
  SetTextStyle(SceneSmallFont(), HorizDir, 4);
  OutTextXY(15, GetMaxY() - 20, kCreditLine);
}

void DrawMenuFrame() {
  SetColor(14);
  SetBkColor(9);
  SetFillStyle(XHatchFill, 11);
  Rectangle(80, 100, 560, 280);
  // Colour 14 bounds this fill; the bar below then covers the middle, leaving hatch only at x 81
  // to 84 on the left.
  FloodFill(201, 121, 14);
  SetColor(1);
  Rectangle(80, 100, 560, 280);
  SetFillStyle(SolidFill, 1);
  Bar(85, 105, 555, 275);
  SetTextJustify(CenterText, CenterText);
  SetTextStyle(SceneSmallFont(), HorizDir, 7);
}

void DrawMenuList(int item) {
  SetColor(14);
  SetFillStyle(SolidFill, 1);
  Bar(90, 120, 550, 265);
  for (int k = 1; k <= 5; ++k) OutTextXY(320, 100 + 30 * k, kLabels[k - 1]);
  if (item < 1 || item > 5) return;
  SetColor(4);
  SetFillStyle(SolidFill, 11);
  // Item 2 gives rows 150 to 175; the bar paints over its label at y 160, hence the second
  // OutTextXY.
  Bar(90, 90 + 30 * item, 550, 115 + 30 * item);
  OutTextXY(320, 100 + 30 * item, kLabels[item - 1]);
}

void DrawErrorBar() {
  SetColor(14);
  SetFillStyle(SolidFill, 4);
  Bar(90, 290, 550, 315);
  OutTextXY(320, 300, "ERROR - 3 !!!");
}
