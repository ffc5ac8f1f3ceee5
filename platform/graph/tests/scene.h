// The menu's pictures drawn through the graphics layer, for the tests, the DOS test
// program and the benchmark: the title (blue screen, "@" sign, brand line filled from
// its seeds, credit line), the menu frame (cross-hatched band around a blue panel), the
// list with a highlight bar, and an error bar. Same source on the host and on DOS.
#pragma once

// Registers the linked driver and both fonts; returns false if any is refused.
bool RegisterSceneGraphics();
int SceneSimplexFont();
int SceneSmallFont();

// Starts graphics as the menu does (driver 9, mode 2); false when it did not start.
bool StartSceneGraphics();

void DrawTitle();          // needs the settings of a fresh graphics start
void DrawTitleOutlines();  // the title up to its two outline texts, no fills
void FillTitle();          // the fifteen seed fills
void DrawCredit();         // the credit line, left/bottom justified
void DrawMenuFrame();
void DrawMenuList(int item);  // item 1..5 highlighted, 0 for none
void DrawErrorBar();
// Everything above plus a bar in the empty pattern: every primitive, both fonts.
void DrawTestScene();
