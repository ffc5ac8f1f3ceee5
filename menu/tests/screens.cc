// kerbel_screens <dir> [CODE...]: the screens the operator sees in the DOSBox and the
// FreeDOS tests, drawn by the menu's own code over the host twins with the item table
// linked in, as PNGs in the colours the screen shows:
//   menuK.png        title and menu with item K (1 to the item count) highlighted (item 1
//                    also after a tool, after the shell)
//   error2.png       item 1 chosen, its tool on no drive, C: with the folder but not the
//                    file (or, for a tool at the root, C: without it): the error bar
//   item3_error.png  with three items or more: item 3 chosen, its tool on no drive, C:
//                    with its folder but not the file: the same error bar under item 3's
//                    highlight
//   errorN.png       for each CODE given: item 1 chosen, its start on C: failed with DOS
//                    error N: the error bar

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "menu/items.h"
#include "menu/kerbel.h"
#include "menu/tests/hooks.h"
#include "platform/console/console.h"
#include "platform/console/host/console_twin.h"
#include "platform/exec/host/exec_twin.h"
#include "platform/graph/host/memfb.h"

namespace {

std::string dir;
bool ok = true;

void Save(const std::string& name) { ok = WriteScreenPng((dir + "/" + name).c_str()) && ok; }

// One turn of the main cycle as the program starts it, with drive C: as `disk` makes it
// and the keys typed one by one; the screen is saved before the keys named in `shots`
// and, as `errorShot`, when the error bar shows.
void Turn(const std::function<void()>& disk, const std::vector<Hooks::Key>& keys,
          const std::map<int, std::string>& shots, const std::string& errorShot) {
  Hooks::FreshMachine();
  disk();
  Hooks::StartUp();
  int typed = 0;
  Hooks::OnTyping([&] {
    auto shot = shots.find(typed++);
    if (shot != shots.end()) Save(shot->second);
  });
  Hooks::OnDelay([&](u16) { Save(errorShot); });
  Hooks::TypeLater(keys);
  RunMainCycleTurn();
}

// Drive C: with the folder of item k's tool (the drive alone for a tool at its root).
std::function<void()> FolderOf(int k) {
  const std::string path = MenuItems[k - 1].path;
  const size_t cut = path.rfind('\\');
  return [path, cut] {
    if (cut == std::string::npos)
      ExecTwin::SetDrive('C', ExecTwin::Drive::Ready);
    else
      ExecTwin::AddDirectory(("C:\\" + path.substr(0, cut)).c_str());
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kerbel_screens <dir> [CODE...]\n");
    return 2;
  }
  dir = argv[1];
  const Hooks::Key down = Hooks::Extended(Hooks::kScanDown), up = Hooks::Extended(Hooks::kScanUp);
  const Hooks::Key enter = Hooks::Char('\r'), escape = Hooks::Char('\x1b');
  // Down to the last item, a picture before each key, back up to item 1 and Enter.
  const int n = MenuItemCount;
  std::vector<Hooks::Key> walk(n - 1, down);
  walk.insert(walk.end(), n - 1, up);
  walk.push_back(enter);
  walk.push_back(escape);
  std::map<int, std::string> shots;
  for (int k = 1; k <= n; ++k) shots[k - 1] = "menu" + std::to_string(k) + ".png";
  Turn(FolderOf(1), walk, shots, "error2.png");
  if (n >= 3) Turn(FolderOf(3), {down, down, enter, escape}, {}, "item3_error.png");
  const std::string tool = std::string("C:\\") + MenuItems[0].path;
  for (int i = 2; i < argc; ++i) {
    const u16 code = static_cast<u16>(std::atoi(argv[i]));
    Turn([code, tool] { ExecTwin::AddFile(tool.c_str(), code); }, {enter, escape}, {},
         "error" + std::to_string(code) + ".png");
  }
  if (!ok) std::fprintf(stderr, "kerbel_screens: cannot write into %s\n", argv[1]);
  return ok ? 0 : 1;
}
