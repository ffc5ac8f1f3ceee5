// menu_lower_bound: the least work the screen needs for each drawing step that GRAPHBEN
// times, found by drawing the same steps with the menu's code over the framebuffer twin
// and looking at the video-memory bytes (8 pixels each, 80 a row) that each drawing call
// of the step changes: a bar, a rectangle, a fill, a text. Prints one line per step:
// name, bytes changed, lower bound in processor cycles.
//
// The model counts instructions, as an emulated slow PC spends about one cycle on each:
// a byte whose 8 pixels all change takes one store (a repeated store under a full bit
// mask does it, for a pattern too); a byte with only some pixels changed takes a latch
// read, a bit-mask write and the store, 3. A fill reads each byte it changes once more
// for the border test. Calls, loops and the bookkeeping of runs come on top.

#include <cstdio>
#include <vector>

#include "menu/bench/steps.h"
#include "menu/kerbel.h"
#include "platform/console/console.h"
#include "platform/graph/host/memfb.h"
#include "platform/shortstr.h"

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
      int changed = 0;
      for (int i = 0; i < 8; ++i) changed += a[i] != b[i];
      if (!changed) continue;
      ++cost.bytes;
      cost.cycles += changed == 8 ? 1 : 3;
      if (fills) ++cost.cycles;
    }
  }
  return cost;
}

Cost step;  // of the step being drawn

// Adds what the drawing call draw changes on the screen to the step's cost.
template <class Draw>
void Measure(Draw draw, bool fills) {
  std::vector<u8> before = MemPicture();
  draw();
  Cost c = Changes(before, MemPicture(), fills);
  step.bytes += c.bytes;
  step.cycles += c.cycles;
}

}  // namespace

// The linker sends the menu's drawing calls here (-Wl,--wrap=<symbol>).
extern "C" {
void __real__Z3Bariiii(int, int, int, int);
void __wrap__Z3Bariiii(int x1, int y1, int x2, int y2) {
  Measure([&] { __real__Z3Bariiii(x1, y1, x2, y2); }, false);
}
void __real__Z9Rectangleiiii(int, int, int, int);
void __wrap__Z9Rectangleiiii(int x1, int y1, int x2, int y2) {
  Measure([&] { __real__Z9Rectangleiiii(x1, y1, x2, y2); }, false);
}
void __real__Z9FloodFilliii(int, int, int);
void __wrap__Z9FloodFilliii(int x, int y, int border) {
  Measure([&] { __real__Z9FloodFilliii(x, y, border); }, true);
}
void __real__Z9OutTextXYiiRK11ShortString(int, int, const ShortString&);
void __wrap__Z9OutTextXYiiRK11ShortString(int x, int y, const ShortString& text) {
  Measure([&] { __real__Z9OutTextXYiiRK11ShortString(x, y, text); }, false);
}
}

int main() {
  Crt::ConsoleInit();
  RegisterLinkedGraphics();
  StartGraphics();
  for (const BenchStep& s : kBenchSteps) {
    step = Cost();
    s.draw();
    std::printf("%s %ld %ld\n", s.name, step.bytes, step.cycles);
  }
  return 0;
}
