// The menu's drawing steps as the bench takes them apart, in the order a start draws
// them (title, frame, list), then one highlight move, the error bar of a failed launch,
// its removal and the frame drawn again after it. GRAPHBEN times them on DOS and
// menu_lower_bound bounds them on the host, step by step under the same names.
#pragma once

#include "menu/items.h"
#include "menu/launcher.h"
#include "menu/selmenu.h"
#include "menu/title.h"

struct BenchStep {
  const char* name;
  void (*draw)();
};

constexpr BenchStep kBenchSteps[] = {
    {"outlines", DrawTitleOutlines},
    {"fills", FillTitleLetters},
    {"credit", DrawCreditLine},
    {"frame", DrawMenuFrame},
    {"list", [] { DrawMenuList(1); }},
    {"move", [] { DrawMenuList(MenuItemCount > 1 ? 2 : 1); }},
    {"error-bar", [] { ShowErrorBar(3); }},
    {"error-gone", RemoveErrorBar},
    {"frame-again", DrawMenuFrame},
};
