// The menu's items: the table that the menu compiler (buildtools/mkmenu) writes from the menu
// file of the build, compiled into the program; nothing of it is read at run time.
#pragma once

#include "platform/types.h"

struct MenuItem {
  const char* label;  // code page 866, as drawn
  const char* path;   // the tool below the root of a drive, e.g. "WIN95\setup.exe"
  const char* tail;   // its command tail as DOS hands it over ("" or " /x ...")
};

// 1 to MenuLayout::kMaxItems items, in the order shown.
extern const u8 MenuItemCount;
extern const MenuItem MenuItems[];
