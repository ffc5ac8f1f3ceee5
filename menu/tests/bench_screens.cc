// kerbel_bench_screens <dir> [CODE...]: the screens of the PC bench's menu tests, drawn
// by the menu's own code over the host twins, as PNGs in the colours the screen shows:
//   itemK.png   title and menu with item K (1 to 5) highlighted
//   errorN.png  item 1 chosen, its start on C: failed with DOS error N: the error bar,
//               for each CODE given

#include <cstdio>
#include <cstdlib>
#include <string>

#include "menu/kerbel.h"
#include "menu/tests/hooks.h"
#include "platform/console/console.h"
#include "platform/console/host/console_twin.h"
#include "platform/exec/host/exec_twin.h"
#include "platform/graph/host/memfb.h"

namespace {

bool ok = true;
std::string dir;

void Save(const std::string& name) { ok = WriteScreenPng((dir + "/" + name).c_str()) && ok; }

void Start() {
  ConsoleTwin::Reset();
  ExecTwin::Reset();
  Hooks::Reset();
  Crt::ConsoleInit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kerbel_bench_screens <dir> [CODE...]\n");
    return 2;
  }
  dir = argv[1];
  Start();
  RegisterLinkedGraphics();
  // Cursor down four times: before each key the screen shows the item reached so far.
  int typed = 0;
  Hooks::OnTyping([&] {
    if (typed < 5) Save("item" + std::to_string(typed + 1) + ".png");
    ++typed;
  });
  Hooks::TypeLater({Hooks::Extended(Hooks::kScanDown), Hooks::Extended(Hooks::kScanDown),
                    Hooks::Extended(Hooks::kScanDown), Hooks::Extended(Hooks::kScanDown),
                    Hooks::Char('\x1b')});
  RunMainCycleTurn();
  for (int i = 2; i < argc; ++i) {
    int code = std::atoi(argv[i]);
    Start();
    ExecTwin::AddFile("C:\\PMAGIC80\\pqmagic.exe", static_cast<u16>(code));
    Hooks::OnDelay([&](u16) { Save("error" + std::to_string(code) + ".png"); });
    Hooks::TypeLater({Hooks::Char('\r'), Hooks::Char('\x1b')});
    RunMainCycleTurn();
  }
  if (!ok) std::fprintf(stderr, "kerbel_bench_screens: cannot write into %s\n", argv[1]);
  return ok ? 0 : 1;
}
