// Acting on the operator's choices: a tool goes to the launcher, Escape to the DOS shell.

#include "generated/text_font.h"
#include "menu/items.h"
#include "menu/kerbel.h"
#include "menu/launcher.h"
#include "menu/selmenu.h"
#include "platform/console/console.h"
#include "platform/cp866.h"
#include "platform/exec/exec.h"
#include "platform/graph/graph.h"

namespace {

constexpr auto ShellLine1 = ToCp866("                               * * * ЭТО DOS * * *");
constexpr auto ShellLine2 =
    ToCp866(" Запущен файл A:\\COMMAND.COM , для возврата в меню введите EXIT");

}  // namespace

void RunDosShell() {
  CloseGraph();
  // The VGA's own font is code page 437: without the code page 866 letters the two lines
  // below (and whatever Cyrillic the shell or a tool prints until the next mode set)
  // would show as accented Latin letters and signs.
  Crt::LoadFont(Cp866TextFont);
  Crt::Window(1, 1, 80, 25);
  Crt::TextBackground(Blue);
  Crt::ClrScr();  // the blanks keep whatever foreground the attribute held
  Crt::TextColor(White);
  Crt::WriteLn("");
  Crt::WriteLn(ShellLine1.CStr());
  Crt::WriteLn(ShellLine2.CStr());
  Crt::Window(1, 5, 80, 25);  // the shell writes from row 5 on
  Crt::TextColor(Yellow);
  // A shell that cannot start is not reported: the menu simply comes back.
  StartProgram("A:\\command.com");
}

void RunDispatcher() {
  bool shellDone = false;
  while (!shellDone) {
    u8 choice = RunSelectionMenu();
    if (choice == 0) {
      shellDone = true;
      RunDosShell();
    } else if (choice <= MenuItemCount) {
      LaunchTool(MenuItems[choice - 1].path, MenuItems[choice - 1].tail);
    }
  }
}
