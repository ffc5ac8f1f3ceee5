// The picture behind the whole menu: blue screen, filled "@" sign and brand line, credit.
#pragma once

// Needs a fresh graphics start (its text settings) and the fonts registered. Leaves
// left/bottom justification, colour 11, SmallFont size 4, solid fill in colour 10.
void ShowTitleScreen();

// Its steps, in this order (the benchmark times them one by one): the blue screen with
// the white outlines of the "@" sign and the brand line; their letters filled from the
// seeds; the credit line.
void DrawTitleOutlines();
void FillTitleLetters();
void DrawCreditLine();
