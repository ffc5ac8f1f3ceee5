// kerbel_screens <dir>: the screens the operator sees in the DOSBox test, drawn by the
// menu's own code over the host twins, as PNGs in the colours the screen shows:
//   menu1.png  title and menu, item 1 highlighted (also after a tool, after the shell)
//   menu2.png  the same after cursor down
//   menu3.png  the same after cursor down twice
//   error2.png item 1 chosen, its tool on no drive, C: with the folder but not the file:
//              the error bar
//   error3.png item 3 chosen, its tool on no drive, C: with its folder but not the file:
//              the same error bar under item 3's highlight

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "menu/kerbel.h"
#include "menu/tests/hooks.h"
#include "platform/console/console.h"
#include "platform/console/host/console_twin.h"
#include "platform/exec/host/exec_twin.h"
#include "platform/graph/host/memfb.h"

namespace {

std::string dir;
bool ok = true;

void Save(const char* name) { ok = WriteScreenPng((dir + "/" + name).c_str()) && ok; }

// One turn of the main cycle as the program starts it, with one folder on drive C: and
// the keys typed one by one; the screen is saved before the keys named in `shots` and when the error bar shows.
void Turn(const char* folderOnC, const std::vector<Hooks::Key>& keys,
          std::map<int, const char*> shots, const char* errorShot) {
  ConsoleTwin::Reset();
  ExecTwin::Reset();
  Hooks::Reset();
  ExecTwin::AddDirectory(folderOnC);
  Crt::ConsoleInit();
  RegisterLinkedGraphics();
  int typed = 0;
  Hooks::OnTyping([&] {
    auto shot = shots.find(typed++);
    if (shot != shots.end()) Save(shot->second);
  });
  Hooks::OnDelay([&](u16) { Save(errorShot); });
  Hooks::TypeLater(keys);
  RunMainCycleTurn();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kerbel_screens <dir>\n");
    return 2;
  }
  dir = argv[1];
  const Hooks::Key down = Hooks::Extended(Hooks::kScanDown), up = Hooks::Extended(Hooks::kScanUp);
  const Hooks::Key enter = Hooks::Char('\r'), escape = Hooks::Char('\x1b');
  Turn("C:\\PMAGIC80", {down, up, enter, escape}, {{0, "menu1.png"}, {1, "menu2.png"}},
       "error2.png");
  Turn("C:\\WIN95", {down, down, enter, escape}, {{2, "menu3.png"}}, "error3.png");
  if (!ok) std::fprintf(stderr, "kerbel_screens: cannot write into %s\n", argv[1]);
  return ok ? 0 : 1;
}
