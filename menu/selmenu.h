// The selection menu: a framed panel over the title, the items of the build's menu file
// (menu/items.h) and a highlight bar moved with the cursor keys.
#pragma once

#include "platform/types.h"

// Returns 1..MenuItemCount for the item chosen with Enter, 0 for Escape. Leaves its text
// settings (SmallFont size 7, centred both ways) and background colour 9 in force.
u8 RunSelectionMenu();

// Its drawing steps (the benchmark times them): the frame, once per call, which leaves
// the text settings; the whole list with item 1..MenuItemCount highlighted (0: none), at
// the start and at every move.
void DrawMenuFrame();
void DrawMenuList(u8 item);
