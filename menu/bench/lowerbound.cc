// menu_lower_bound: the least work the screen needs for each drawing step that GRAPHBEN
// times, found by drawing the same steps with the menu's code over the framebuffer twin
// and looking at the video-memory bytes each step changes (8 pixels each, 80 a row).
// Prints one line per step: name, bytes changed, lower bound in processor cycles.
//
// The model counts instructions, as an emulated slow PC spends about one cycle on each:
// a byte whose 8 pixels end in one colour takes one write under a full bit mask (as a
// repeated store does it); any other changed byte takes, for each colour its changed
// pixels get, a latch read, a bit-mask write and the write itself, about 4. A step that
// flood-fills reads each byte it changes once more for the border test.

#include <cstdio>
#include <vector>

#include "menu/kerbel.h"
#include "menu/launcher.h"
#include "menu/selmenu.h"
#include "menu/title.h"
#include "platform/console/console.h"
#include "platform/graph/host/memfb.h"

namespace {

const int kWidth = 640, kHeight = 480;

struct Cost {
  long bytes = 0;
  long cycles = 0;
};

Cost Changes(const std::vector<u8>& before, const std::vector<u8>& after, bool fills) {
  Cost cost;
  for (int y = 0; y < kHeight; ++y) {
    for (int xb = 0; xb < kWidth / 8; ++xb) {
      const u8* b = &before[y * kWidth + xb * 8];
      const u8* a = &after[y * kWidth + xb * 8];
      bool changed = false, oneColour = true;
      unsigned colours = 0;  // colours that changed pixels get, one bit each
      for (int i = 0; i < 8; ++i) {
        if (a[i] != b[i]) {
          changed = true;
          colours |= 1u << a[i];
        }
        if (a[i] != a[0]) oneColour = false;
      }
      if (!changed) continue;
      ++cost.bytes;
      cost.cycles += oneColour ? 1 : 4 * __builtin_popcount(colours);
      if (fills) ++cost.cycles;
    }
  }
  return cost;
}

struct Step {
  const char* name;
  void (*draw)();
  bool fills;
};

const Step kSteps[] = {
    {"outlines", DrawTitleOutlines, false},
    {"fills", FillTitleLetters, true},
    {"credit", DrawCreditLine, false},
    {"frame", DrawMenuFrame, true},
    {"list", [] { DrawMenuList(1); }, false},
    {"move", [] { DrawMenuList(2); }, false},
    {"error-bar", [] { ShowErrorBar(3); }, false},
    {"error-gone", RemoveErrorBar, false},
    {"frame-again", DrawMenuFrame, true},
};

}  // namespace

int main() {
  Crt::ConsoleInit();
  RegisterLinkedGraphics();
  StartGraphics();
  for (const Step& step : kSteps) {
    std::vector<u8> before = MemPicture();
    step.draw();
    Cost cost = Changes(before, MemPicture(), step.fills);
    std::printf("%s %ld %ld\n", step.name, cost.bytes, cost.cycles);
  }
  return 0;
}
