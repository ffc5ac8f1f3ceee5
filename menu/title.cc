// The title screen: the "@" sign and the brand line drawn as white outlines and filled
// from the seed points that belong to the linked outline font, the credit line below.

#include "generated/brand_seeds.h"
#include "generated/menu_credit.h"
#include "menu/kerbel.h"
#include "menu/title.h"
#include "platform/cp866.h"
#include "platform/graph/graph.h"

namespace {

constexpr auto BrandLine = ToCp866("vexa - service");
constexpr auto CreditLine =
    ToCp866("Программу написал: " KERBEL_AUTHOR_NAME ",  e-mail: " KERBEL_AUTHOR_EMAIL);

}  // namespace

void DrawTitleOutlines() {
  SetFillStyle(SolidFill, Blue);
  Bar(0, 0, GetMaxX(), GetMaxY());

  // Top justification from the fresh graphics start: the negative y values put the
  // baselines on rows 97 and 58, where the seeds were made for.
  SetTextStyle(SimplexFont, HorizDir, 9);
  SetColor(White);
  OutTextXY(80, -80, "@");
  SetTextStyle(SimplexFont, HorizDir, 5);
  SetColor(White);
  OutTextXY(153, -20, BrandLine.CStr());
}

void FillTitleLetters() {
  // The seeds come in runs of one fill colour; the fill style changes between runs.
  int fillColour = -1;
  for (const Seed& seed : BrandSeeds) {
    if (seed.colour != fillColour) {
      fillColour = seed.colour;
      SetFillStyle(SolidFill, fillColour);
    }
    FloodFill(seed.x, seed.y, White);
  }
}

void DrawCreditLine() {
  SetTextJustify(LeftText, BottomText);
  SetColor(LightCyan);
  SetTextStyle(SmallFont, HorizDir, 4);
  OutTextXY(15, MaxY - 20, CreditLine.CStr());
}

void ShowTitleScreen() {
  DrawTitleOutlines();
  FillTitleLetters();
  DrawCreditLine();
}
