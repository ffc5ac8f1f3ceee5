// The menu file: the operator's items, one a line, read and checked at build time.
//
//   # a comment; blank lines are allowed
//   label | path below a drive's root [| command tail]
//
// UTF-8 text (a byte order mark at the start allowed, LF or CR LF line ends). The label
// is drawn in code page 866 with the menu's small font; blanks around each field do not
// count. The tool gets the tail after a blank, as from the DOS prompt.
#pragma once

#include <string>
#include <vector>

#include "platform/graph/strokefont.h"

namespace mkmenu {

struct Item {
  std::string label;  // code page 866
  std::string path;
  std::string tail;   // "" or " " and the text
  int line;
};

struct Fault {
  int line;  // 0: the file as a whole
  std::string text;
};

// The items of the file `text`, and every fault found in it, in the order of the lines;
// the file is good when `faults` is empty. `font` is the font the labels are drawn in.
void ReadMenuFile(const std::string& text, const StrokeFont& font, std::vector<Item>* items,
                  std::vector<Fault>* faults);

// The C++ source of the table (menu/items.h) for the items; `origin` names the file.
std::string MenuItemsSource(const std::vector<Item>& items, const std::string& origin);

}  // namespace mkmenu
