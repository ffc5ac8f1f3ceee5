// The drive search for a tool, the fresh copy of the menu after it, and the error bar.

#include "menu/launcher.h"

#include "menu/items.h"
#include "menu/kerbel.h"
#include "menu/layout.h"
#include "menu/title.h"
#include "platform/console/console.h"
#include "platform/exec/exec.h"
#include "platform/graph/graph.h"
#include "platform/numtext.h"

namespace {

const char OwnPath[] = "A:\\kerbel.exe";
constexpr u16 kErrorShownMs = 5000;

}  // namespace

using namespace MenuLayout;

void ShowErrorBar(u16 code) {
  SetColor(Yellow);
  SetFillStyle(SolidFill, Red);
  Bar(kBarLeft, ErrorBarTop(MenuItemCount), kBarRight, ErrorBarBottom(MenuItemCount));
  ShortString line("ERROR - ");
  line.Append(Dec(code)).Append(" !!!");
  OutTextXY(kLabelX, ErrorTextRow(MenuItemCount), line);
}

void RemoveErrorBar() {
  SetFillStyle(SolidFill, Blue);
  Bar(kBarLeft, ErrorBarTop(MenuItemCount), kBarRight, ErrorBarBottom(MenuItemCount));
}

void StartProgram(const ShortString& path, const ShortString& tail) {
  Crt::BreakBeforeStart();
  Exec(path, tail);
  Crt::BreakAfterStart(DosError == 0);
}

void LaunchTool(const ShortString& relativePath, const ShortString& tail) {
  for (char drive = 'Z'; drive >= 'C'; --drive) {
    ShortString candidate;
    candidate.Append(drive).Append(":\\").Append(relativePath);
    StartProgram(candidate, tail);
    if (DosError == 0) {
      // The tool has run; a fresh copy of the menu takes over. Its outcome changes
      // nothing here.
      StartProgram(OwnPath);
      // Back here only when that copy could not start or has ended: the screen is in
      // whatever mode the tool or the copy left, so graphics and title are made anew
      // before the menu draws over them.
      StartGraphics();
      ShowTitleScreen();
      return;
    }
  }
  // Only the last attempt's code is shown: the one on C:.
  ShowErrorBar(DosError);
  Crt::Delay(kErrorShownMs);
  RemoveErrorBar();
}
