// The menu's pictures as GRAPHBEN times them: the title (outlines, seed fills, credit
// line), the menu frame, the list and the error bar, drawn with the menu's calls.
#pragma once

// After RegisterSceneGraphics and StartSceneGraphics (scene.h).
void DrawTitleOutlines();  // the title up to its two outline texts, no fills
void FillTitle();          // the fifteen seed fills
void DrawCredit();         // the credit line, left/bottom justified
void DrawMenuFrame();
void DrawMenuList(int item);  // item 1..5 highlighted, 0 for none
void DrawErrorBar();
