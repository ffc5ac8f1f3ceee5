// kerbel_screens <dir>: the screens the operator sees in the DOSBox test, drawn by the
// menu's own code over the host twins, as PNGs in the colours the screen shows:
//   menu1.png  title and menu, item 1 highlighted (also after a tool, after the shell)
//   menu2.png  the same after cursor down
//   error2.png item 1 chosen, its tool on no drive, C: with the folder but not the file:
//              the error bar

#include <cstdio>
#include <string>

#include "menu/kerbel.h"
#include "menu/tests/hooks.h"
#include "platform/console/console.h"
#include "platform/console/host/console_twin.h"
#include "platform/exec/host/exec_twin.h"
#include "platform/graph/host/memfb.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kerbel_screens <dir>\n");
    return 2;
  }
  std::string dir = argv[1];
  bool ok = true;
  auto save = [&](const char* name) { ok = WriteScreenPng((dir + "/" + name).c_str()) && ok; };

  ConsoleTwin::Reset();
  ExecTwin::Reset();
  ExecTwin::AddDirectory("C:\\PMAGIC80");
  Crt::ConsoleInit();
  RegisterLinkedGraphics();
  const char* shots[] = {"menu1.png", "menu2.png"};
  int typed = 0;
  Hooks::OnTyping([&] {
    if (typed < 2) save(shots[typed]);
    ++typed;
  });
  Hooks::OnDelay([&](u16) { save("error2.png"); });
  Hooks::TypeLater({Hooks::Extended(Hooks::kScanDown), Hooks::Extended(Hooks::kScanUp),
                    Hooks::Char('\r'), Hooks::Char('\x1b')});
  RunMainCycleTurn();
  if (!ok) std::fprintf(stderr, "kerbel_screens: cannot write into %s\n", argv[1]);
  return ok ? 0 : 1;
}
