// KERBEL: the boot disk's start menu. It never ends by itself; Ctrl-Break in the
// selection menu ends it through the console layer (exit code 255).

#include "menu/kerbel.h"
#include "menu/title.h"
#include "platform/console/console.h"
#include "platform/exec/critical.h"
#include "platform/program.h"

// The main cycle's turn lives here, above the screens it runs, so that the start-up
// module beneath them (the graphics start the launcher also takes) calls nothing back.
void RunMainCycleTurn() {
  StartGraphics();
  ShowTitleScreen();
  RunDispatcher();
}

int ProgramMain() {
  // First, so that no disk error ever asks the operator to abort, retry or fail.
  InstallCriticalErrorHandler();
  Crt::ConsoleInit();
  RegisterLinkedGraphics();
  for (;;) RunMainCycleTurn();
}
