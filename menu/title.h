// The picture behind the whole menu: blue screen, filled "@" sign and brand line, credit.
#pragma once

// Needs a fresh graphics start (its text settings) and the fonts registered. Leaves
// left/bottom justification, colour 11, SmallFont size 4, solid fill in colour 10.
void ShowTitleScreen();
